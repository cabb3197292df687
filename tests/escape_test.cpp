// SPDX-License-Identifier: GPL-3.0-or-later
// Escape goes back: in play it asks to save and quit, in a question it answers
// NO, from the options (saved) and the credits it returns to the main menu; in
// the main menu it does nothing, as any key that is no action key. A help page
// waits for any key, and Escape is one: it turns the page.
// Whole-program runs on the default device (keyboard, scale 2, fades on).
#include <gtest/gtest.h>
#include <string>
#include "tests/support/program.h"
#include "tests/support/script_builder.h"

namespace {

const int kMenuLive = 40;   // the intro's opening is over
const int kPlay = 210;      // "New game" at 40: level 1 is in play by then

struct EscapeCase {
  const char* name;
  const char* saved;  // cont.tll, nullptr for none
  // Script lines before Escape (after the menu is live), Escape's frame, and the
  // screen and phase expected in that frame.
  void (*before)(Script&);
  int escape_frame;
  const char* expected;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

void new_game(Script& s) { s.tap_key(kMenuLive, "return"); }
void new_game_then_quit_question(Script& s) {
  new_game(s);
  s.tap_key(kPlay, "q");
}
void new_game_then_restart_question(Script& s) {
  new_game(s);
  s.tap_key(kPlay, "r");
}
void menu_entry(Script& s, int entry) { choose_menu_entry(s, kMenuLive, entry); }
void help(Script& s) { menu_entry(s, 2); }
void help_page_3(Script& s) {
  help(s);
  s.tap_key(kMenuLive + 60, "x");  // page 1 to 2
  s.tap_key(kMenuLive + 90, "x");  // page 2 to 3
}
void credits(Script& s) { menu_entry(s, 4); }

const EscapeCase kCases[] = {
    {"InPlayAsksToSaveAndQuit", nullptr, new_game, kPlay, "gra pytanie_are_you_sure_quit"},
    {"InTheQuitQuestionAnswersNo", nullptr, new_game_then_quit_question, kPlay + 4,
     "gra faza6"},
    {"InTheRestartQuestionAnswersNo", nullptr, new_game_then_restart_question, kPlay + 4,
     "gra faza6"},
    {"InTheNewGameQuestionAnswersNo", "7", new_game, kMenuLive + 6, "intro faza1"},
    {"OnTheFirstHelpPageTurnsThePage", nullptr, help, kMenuLive + 60, "howtoplay faza5"},
    {"OnTheLastHelpPageReturnsToTheMenuAsAnyKey", nullptr, help_page_3, kMenuLive + 120,
     "intro faza1"},
    {"OnTheCreditsReturnsToTheMenu", nullptr, credits, kMenuLive + 60, "intro faza1"},
};

class Escape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, GoesBack) {
  const EscapeCase& c = GetParam();
  TempMedia media;
  media.write_or_remove("cont.tll", c.saved);
  Script s;
  c.before(s);
  s.tap_key(c.escape_frame, "escape");
  s.end(c.escape_frame + 3);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  const TraceLine* before = at_frame(run.trace, c.escape_frame - 1);
  const TraceLine* at = at_frame(run.trace, c.escape_frame);
  ASSERT_TRUE(before && at);
  EXPECT_NE(before->screen + " " + before->phase, c.expected) << "Escape made the change";
  EXPECT_EQ(at->screen + " " + at->phase, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Places, Escape, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EscapeCase>& i) {
                           return std::string(i.param.name);
                         });

// In the main menu Escape leaves the selection as it was: "New game" still
// starts level 1 after it.
TEST(EscapeMenu, LeavesTheSelection) {
  TempMedia media;
  media.remove("cont.tll");
  Script s;
  s.tap_key(kMenuLive, "escape");
  s.tap_key(kMenuLive + 4, "return");
  s.end(kMenuLive + 6);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  for (int f = kMenuLive; f < kMenuLive + 4; f++) {
    const TraceLine* t = at_frame(run.trace, f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->screen + " " + t->phase, "intro faza5") << "frame " << f;
  }
  const TraceLine* at = at_frame(run.trace, kMenuLive + 4);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->screen + " " + at->phase, "gra faza1");
  EXPECT_EQ(at->level, 1);
}

// The options are left as by "Exit": saved, the intro entered.
TEST(EscapeOptions, SavesAndReturnsToTheMenu) {
  TempMedia media;
  media.write("opt.tll", "5 8 0 0 1");
  Script s;
  menu_entry(s, 3);         // "Options", chosen at frame 52
  s.tap_key(100, "right");  // music volume 5 -> 6
  s.tap_key(104, "escape");
  s.end(107);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  const TraceLine* at = at_frame(run.trace, 104);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->screen + " " + at->phase, "intro faza1");
  EXPECT_EQ(media.read("opt.tll").substr(0, 4), "6 8 ");
}

}  // namespace
