// SPDX-License-Identifier: GPL-3.0-or-later
// The front end through whole-program runs: the main menu and its question, the
// options, the help pages, the credits, the stuck screen, save-and-quit, and the
// entry transitions' lengths. The default device: keyboard, scale 2, 480 × 640.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <string>
#include <vector>
#include "tests/support/program.h"
#include "tests/support/script_builder.h"

namespace {

const int kMenuLive = 40;       // the intro's opening is over by then
const int kPlayAfterStart = 170;  // from a level's start to its play phase, with margin

// Runs the script at `rate` frames per second: 20 as the game starts, or 15,
// reached by eleven late frames in a row from frame 2.
void at_frame_rate(Script& s, int rate) {
  if (rate == 15)
    for (int f = 2; f <= 12; f++) s.line(f, "lag 100");
}

std::string trace_at(const ProgramRun& run, int frame) {
  const TraceLine* t = at_frame(run.trace, frame);
  if (!t) return "(no frame " + std::to_string(frame) + ")";
  return t->screen + " " + t->phase + " " + std::to_string(t->level);
}

struct StartCase {
  const char* name;
  const char* saved;     // cont.tll, or nullptr for none
  int entry;             // main-menu entry chosen
  const char* expected;  // screen phase level in the choosing frame
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class MainMenuStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(MainMenuStart, StartsTheLevelAtOnce) {
  const StartCase& c = GetParam();
  TempMedia media;
  media.write_or_remove("cont.tll", c.saved);
  Script s;
  int chosen = choose_menu_entry(s, kMenuLive, c.entry);
  s.end(chosen + 2);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(trace_at(run, chosen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MainMenuStart,
    ::testing::Values(StartCase{"ContinueStartsTheSavedLevel", "7", 1, "gra faza1 7"},
                      StartCase{"NewGameWithoutProgressStartsLevelOne", nullptr, 0,
                                "gra faza1 1"}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

struct QuestionCase {
  const char* name;
  std::vector<std::string> answer;   // script lines after the question opened, "+N verb"
  const char* expected;              // screen phase level in the answering frame
};

void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class NewGameQuestion : public ::testing::TestWithParam<QuestionCase> {};

// YES and NO sit on the row of the "/" line: YES at (72, 96) × scale, NO 64 further.
TEST_P(NewGameQuestion, AnswersByKeyAndByTap) {
  const QuestionCase& c = GetParam();
  TempMedia media;
  media.write("cont.tll", "7");
  Script s;
  int asked = choose_menu_entry(s, kMenuLive, 0);
  int frame = asked + 20;
  for (const std::string& a : c.answer) {
    if (a[0] == 'k')
      s.tap_key(frame, a.substr(2).c_str());
    else if (a == "t yes")
      s.tap_point(frame, 150, 200);
    else
      s.tap_point(frame, 280, 200);
    frame += 4;
  }
  int answered = frame - 4;
  s.end(answered + 3);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(trace_at(run, asked + 1), "intro areyou_faza2 7");
  EXPECT_EQ(trace_at(run, answered), c.expected);
  // A new game gives up the progress in memory only; the file changes on completion.
  EXPECT_EQ(media.read("cont.tll"), "7");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NewGameQuestion,
    ::testing::Values(
        QuestionCase{"YesByKey", {"k return"}, "gra faza1 1"},
        QuestionCase{"NoByKey", {"k left", "k return"}, "intro faza1 7"},
        QuestionCase{"RightWrapsBackToYes", {"k right", "k right", "k return"}, "gra faza1 1"},
        QuestionCase{"YesByTap", {"t yes"}, "gra faza1 1"},
        QuestionCase{"NoByTap", {"t no"}, "intro faza1 7"}),
    [](const ::testing::TestParamInfo<QuestionCase>& i) { return std::string(i.param.name); });

// --- Options ---------------------------------------------------------------------

const int kOptionsLive = 40;  // frames from choosing "Options" to its live phase, with margin

struct OptionsCase {
  const char* name;
  const char* config;
  std::vector<std::string> steps;  // "k NAME" a key, "t X Y" a tap, 4 frames apart
  const char* saved;               // opt.tll after "Exit"
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class Options : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(Options, SavesWhatWasSetOnExit) {
  const OptionsCase& c = GetParam();
  ProfileMedia generated(c.config);
  ASSERT_TRUE(generated.generated());
  TempMedia& media = generated.media();
  media.write("opt.tll", "5 8 0 0 1");
  Script s;
  int frame = choose_menu_entry(s, kMenuLive, 3) + kOptionsLive;
  for (const std::string& step : c.steps) {
    if (step[0] == 'k') {
      s.tap_key(frame, step.substr(2).c_str());
    } else {
      int x = 0, y = 0;
      sscanf(step.c_str(), "t %d %d", &x, &y);
      s.tap_point(frame, x, y);
    }
    frame += 4;
  }
  int left = frame - 4;
  s.end(left + 3);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(trace_at(run, left).substr(0, 11), "intro faza1");
  EXPECT_EQ(media.read("opt.tll"), c.saved);
}

// At scale 2 the rows stand at y 60 and 100, "<" at x 216, ">" at 296, the fade
// switch's value at (260, 140) and "Exit" at (72, 340). On the 800 × 600 display
// (scale 1) the left column is 80, "FullScreen:" shows its value at (168, 70).
INSTANTIATE_TEST_SUITE_P(
    Rows, Options,
    ::testing::Values(
        OptionsCase{"VolumesByKeyStopAtTheirLimits", "4 2 480 640",
                    {"k right", "k right", "k right", "k right", "k down", "k left",
                     "k left", "k left", "k left", "k left", "k left", "k left", "k left",
                     "k left", "k down", "k down", "k return"},
                    "8 0 0 0 1"},
        OptionsCase{"VolumesByTapStopAtTheirLimits", "4 2 480 640",
                    {"t 219 72", "t 219 72", "t 219 72", "t 219 72", "t 219 72", "t 219 72",
                     "t 299 112", "t 80 352"},
                    "0 8 0 0 1"},
        OptionsCase{"TappingTheVolumeNumberDoesNothing", "4 2 480 640",
                    {"t 262 72", "k down", "k down", "k down", "k return"}, "5 8 0 0 1"},
        OptionsCase{"UpOnTheFirstRowAndDownOnExitDoNothing", "4 2 480 640",
                    {"k up", "k right", "k down", "k down", "k down", "k down", "k return"},
                    "6 8 0 0 1"},
        OptionsCase{"FadeSwitchByTap", "4 2 480 640", {"t 265 150", "t 80 352"}, "5 8 0 1 1"},
        OptionsCase{"FadeSwitchByKey", "4 2 480 640",
                    {"k down", "k down", "k return", "k down", "k return"}, "5 8 0 1 1"},
        OptionsCase{"FullScreenOnATallDisplay", "4 1 800 600", {"t 171 77", "t 85 178"},
                    "5 8 1 0 1"},
        OptionsCase{"FullScreenLabelTogglesToo", "4 1 800 600",
                    {"t 90 77", "t 171 77", "t 90 77", "t 85 178"}, "5 8 1 0 1"}),
    [](const ::testing::TestParamInfo<OptionsCase>& i) { return std::string(i.param.name); });

// Sound switched off in the game is saved off by save-and-quit; leaving the options
// stores that value once more and switches the sound on again.
TEST(OptionsSound, LeavingTheOptionsSwitchesSoundBackOn) {
  TempMedia media;
  media.write("opt.tll", "5 8 0 1 1");
  media.write("cont.tll", "3");
  Script s;
  int start = choose_menu_entry(s, kMenuLive, 1);
  int play = start + 100;  // fades off: the banner's 90 frames, then play
  s.tap_key(play, "9");
  s.tap_key(play + 4, "q");
  s.tap_key(play + 8, "return");
  int options = choose_menu_entry(s, play + 60, 3) + kOptionsLive;
  for (int i = 0; i < 3; i++) s.tap_key(options + 4 * i, "down");
  s.tap_key(options + 12, "return");
  s.end(options + 15);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  const TraceLine* off = at_frame(run.trace, play + 2);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->sound_on, 0);
  EXPECT_EQ(off->music_level, 0);
  EXPECT_EQ(trace_at(run, play + 8), "intro faza1 3");
  EXPECT_EQ(media.read("opt.tll"), "5 8 0 1 0");
  const TraceLine* last = &run.trace.back();
  EXPECT_EQ(last->sound_on, 1);
  EXPECT_EQ(last->music_level, 80);
  EXPECT_EQ(last->sfx_level, 128);
}

// --- Help pages --------------------------------------------------------------------

struct Shot {
  int w = 0, h = 0;
  std::vector<Uint32> rgb;
  bool ok = false;
};

Shot load_shot(const std::string& path) {
  Shot shot;
  SDL_Surface* s = SDL_LoadBMP(path.c_str());
  if (!s) return shot;
  SDL_Surface* c = SDL_CreateRGBSurface(SDL_SWSURFACE, s->w, s->h, 32, 0xff0000, 0xff00, 0xff, 0);
  SDL_BlitSurface(s, nullptr, c, nullptr);
  shot.w = c->w;
  shot.h = c->h;
  for (int y = 0; y < c->h; y++)
    for (int x = 0; x < c->w; x++)
      shot.rgb.push_back(((Uint32*)((Uint8*)c->pixels + y * c->pitch))[x] & 0xffffff);
  SDL_FreeSurface(c);
  SDL_FreeSurface(s);
  shot.ok = true;
  return shot;
}

// Whether the two pictures differ anywhere in rows y0..y1-1.
bool rows_differ(const Shot& a, const Shot& b, int y0, int y1) {
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < a.w; x++)
      if (a.rgb[y * a.w + x] != b.rgb[y * a.w + x]) return true;
  return false;
}

// Walks the three pages with a key each and shoots page 3; returns the run.
ProgramRun walk_help_pages(TempMedia& media, int scheme, Shot* page3) {
  media.write("config.tll", std::to_string(scheme) + " 2 480 640");
  Script s;
  int entered = choose_menu_entry(s, kMenuLive, 2);
  s.tap_key(entered + 40, "x");
  s.tap_key(entered + 70, "x");
  s.line(entered + 95, "shot page3.bmp");
  s.tap_key(entered + 100, "x");
  s.end(entered + 103);
  ProgramRun run = run_program(media, s.text());
  *page3 = load_shot(media.root() + "/page3.bmp");
  EXPECT_EQ(trace_at(run, entered + 39).substr(0, 15), "howtoplay faza4");
  EXPECT_EQ(trace_at(run, entered + 69).substr(0, 15), "howtoplay faza7");
  EXPECT_EQ(trace_at(run, entered + 99).substr(0, 16), "howtoplay faza10");
  EXPECT_EQ(trace_at(run, entered + 100).substr(0, 11), "intro faza1");
  return run;
}

TEST(HowToPlay, ThirdPageListsTheKeysOfTheControlScheme) {
  std::vector<int> schemes = {3, 0, 4, 2, 1};
  std::vector<Shot> pages;
  for (int scheme : schemes) {
    SCOPED_TRACE("scheme " + std::to_string(scheme));
    TempMedia media;
    Shot page;
    ProgramRun run = walk_help_pages(media, scheme, &page);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(page.ok);
    pages.push_back(page);
  }
  const int footer = 180 * 2;  // the footer's lines stand at 180 and 192 × scale
  EXPECT_FALSE(rows_differ(pages[0], pages[1], 0, pages[0].h)) << "schemes 3 and 0: no list";
  for (size_t i = 2; i < pages.size(); i++) {
    EXPECT_TRUE(rows_differ(pages[0], pages[i], 0, footer)) << "scheme " << schemes[i];
    EXPECT_FALSE(rows_differ(pages[0], pages[i], footer, pages[0].h)) << "same footer";
    for (size_t j = i + 1; j < pages.size(); j++)
      EXPECT_TRUE(rows_differ(pages[i], pages[j], 0, footer))
          << "schemes " << schemes[i] << " and " << schemes[j];
  }
}

// --- Credits, stuck screen, save and quit ---------------------------------------------

TEST(Credits, AKeyHeldFromTheMenuDoesNotLeaveANewOneDoes) {
  TempMedia media;
  Script s;
  int frame = kMenuLive;
  for (int i = 0; i < 4; i++, frame += 4) s.tap_key(frame, "down");
  s.line(frame, "key return");  // held, never released
  s.tap_key(frame + 60, "x");
  s.end(frame + 62);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(trace_at(run, frame + 59).substr(0, 13), "credits faza4");
  EXPECT_EQ(trace_at(run, frame + 60).substr(0, 11), "intro faza1");
}

// Level 1: the start, a 1 to its right and the goal far away: one move and the
// piece is stuck.
std::string stuck_level_file() {
  std::string bytes(3000, '\0');
  bytes[0 * 10 + 0] = 14;
  bytes[0 * 10 + 1] = 1;
  bytes[5 * 10 + 5] = 15;
  for (int level = 1; level < 30; level++) {
    bytes[level * 100] = 14;
    bytes[level * 100 + 1] = 15;
  }
  return bytes;
}

TEST(StuckScreen, LeadsBackIntoTheSameLevel) {
  TempMedia media;
  media.write("level.txt", stuck_level_file());
  media.remove("cont.tll");
  Script s;
  int start = choose_menu_entry(s, kMenuLive, 0);
  int move = start + kPlayAfterStart;
  s.tap_key(move, "right");
  int stuck = move + 7;
  s.tap_key(stuck + 30, "x");
  s.end(stuck + 32);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(trace_at(run, stuck), "bad faza1 1");
  EXPECT_EQ(phase_span(run.trace, "bad", "faza1").length(), 7) << "frame_rate / 3 + 1 frames";
  EXPECT_EQ(trace_at(run, stuck + 29), "bad faza2 1");
  EXPECT_EQ(trace_at(run, stuck + 30), "gra faza1 1");
}

TEST(SaveAndQuit, ContinueBringsBackTheLevel) {
  TempMedia media;
  media.write("cont.tll", "5");
  Script s;
  int start = choose_menu_entry(s, kMenuLive, 1);
  int play = start + kPlayAfterStart;
  s.tap_key(play, "q");
  s.tap_key(play + 4, "return");
  int again = choose_menu_entry(s, play + 60, 1);
  s.end(again + 2);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(trace_at(run, play), "gra pytanie_are_you_sure_quit 5");
  EXPECT_EQ(trace_at(run, play + 4), "intro faza1 5");
  EXPECT_EQ(media.read("cont.tll"), "5");
  EXPECT_EQ(trace_at(run, again), "gra faza1 5");
}

// --- Entry transitions ----------------------------------------------------------------

struct EntryCase {
  const char* name;
  int entry;         // main-menu entry that leads there
  const char* screen;
  int frames_at_20;  // duration + 1
  int frames_at_15;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryLength : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryLength, FollowsTheFrameRate) {
  const EntryCase& c = GetParam();
  for (int rate : {20, 15}) {
    SCOPED_TRACE("rate " + std::to_string(rate));
    TempMedia media;
    Script s;
    at_frame_rate(s, rate);
    int entered = choose_menu_entry(s, kMenuLive, c.entry);
    s.end(entered + 40);
    ProgramRun run = run_program(media, s.text());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.trace.back().frame_rate, rate);
    Span span = phase_span(run.trace, c.screen, "faza1", entered);
    EXPECT_EQ(span.first, entered);
    EXPECT_EQ(span.length(), rate == 20 ? c.frames_at_20 : c.frames_at_15);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EntryLength,
    ::testing::Values(EntryCase{"HowToPlay", 2, "howtoplay", 11, 8},
                      EntryCase{"Options", 3, "options", 21, 16},
                      EntryCase{"Credits", 4, "credits", 7, 6}),
    [](const ::testing::TestParamInfo<EntryCase>& i) { return std::string(i.param.name); });

// The intro's own entry (a fade to white of half a second, rounded up) from the credits.
TEST(EntryLength, IntroFromTheCredits) {
  for (int rate : {20, 15}) {
    SCOPED_TRACE("rate " + std::to_string(rate));
    TempMedia media;
    Script s;
    at_frame_rate(s, rate);
    int credits = choose_menu_entry(s, kMenuLive, 4);
    int back = credits + 30;
    s.tap_key(back, "x");
    s.end(back + 30);
    ProgramRun run = run_program(media, s.text());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(phase_span(run.trace, "intro", "faza1", back).length(),
              rate == 20 ? 11 : 9);
  }
}

}  // namespace
