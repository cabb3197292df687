// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound code: levels and where they are applied, effects, music and
// switching it, loading from loose files and from the sound archive; and whole
// runs of the program on the dummy audio driver and with no audio device at all.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "app/minimize.h"
#include "app/settings.h"
#include "res/archive.h"
#include "res/sound.h"
#include "screens/ingame_menu.h"
#include "tests/support/program.h"
#include "tests/support/sound_media.h"

namespace {

const char* const SFX_NAMES[6] = {"qd_1.wav",    "qd_2.wav",  "level.wav",
                                  "level_n.wav", "maybe.wav", "qd_end.wav"};

// Effect i is a constant wave of 1000 × (i + 1), 200 frames long.
Bytes effect_wave(int i) { return constant_wave(1000 * (i + 1), 200); }
Bytes intro_module() { return make_module(100); }
Bytes game_module() { return make_module(30); }

std::string as_text(const Bytes& b) { return std::string(b.begin(), b.end()); }

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

// An archive "msx.def" + "msx.pak" holding the members, laid out in the data file
// in reverse order so the offsets matter.
void write_archive(const std::string& dir, const std::vector<std::pair<std::string, Bytes>>& members) {
  std::string pak, def;
  std::vector<size_t> offsets(members.size());
  for (size_t i = members.size(); i-- > 0;) {
    offsets[i] = pak.size();
    pak += as_text(members[i].second);
  }
  for (size_t i = 0; i < members.size(); i++)
    def += members[i].first + " " + std::to_string(offsets[i]) + " " +
           std::to_string(members[i].second.size()) + "\n";
  write_file(dir + "msx.pak", pak);
  write_file(dir + "msx.def", def + "end 0 0\n");
}

std::vector<std::pair<std::string, Bytes>> all_members() {
  std::vector<std::pair<std::string, Bytes>> m = {{"intro.mod", intro_module()},
                                                  {"qd_gra.mod", game_module()}};
  for (int i = 0; i < 6; i++) m.push_back({SFX_NAMES[i], effect_wave(i)});
  return m;
}

class Sound : public ::testing::Test {
 protected:
  std::string dir;

  // Minimising asks SDL's window manager, which needs the (dummy) video driver.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    char name[] = "/tmp/sound_test_XXXXXX";
    dir = std::string(mkdtemp(name)) + "/";
    snprintf(media_folder, sizeof media_folder, "%s", dir.c_str());
    memset(&sound_archive, 0, sizeof sound_archive);  // loose files
    write_file(dir + "intro.mod", as_text(intro_module()));
    write_file(dir + "qd_gra.mod", as_text(game_module()));
    for (int i = 0; i < 6; i++) write_file(dir + SFX_NAMES[i], as_text(effect_wave(i)));
    stop_music();
    music.name[0] = 0;
    music.module.unload();
    for (hssSound& e : effects) e.unload();
    render(speaker, 1000);  // lets any effect of an earlier test run out
    set_audio_levels(0, 0);
    speaker.volumeMusics(64);
    speaker.volumeSounds(64);
    sound_on = 1;
    music_volume = 5;
    sfx_volume = 8;
  }
  void TearDown() override {
    for (const char* n : {"intro.mod", "qd_gra.mod", "msx.def", "msx.pak", "opt.tll", "moved.pak"})
      unlink((dir + n).c_str());
    for (const char* n : SFX_NAMES) unlink((dir + n).c_str());
    rmdir(dir.c_str());
  }
  void load_all() {
    load_music("intro.mod");
    for (int i = 0; i < 6; i++) load_sfx(i, SFX_NAMES[i]);
  }
};

// A speaker of its own playing `mod` from its beginning, to compare against.
struct Reference {
  hssSpeaker speaker;
  hssMusic music;
  explicit Reference(const Bytes& mod, unsigned volume = 64) {
    load_copy(music, mod);
    music.loop(true);
    speaker.volumeMusics(volume);
    speaker.playMusic(&music, 0);
  }
};

TEST_F(Sound, LevelsReachTheLibraryOnlyWhenApplied) {
  // Volume v in the options is level 16 v; the library receives 8 v: 0..64.
  for (int v : {0, 1, 4, 5, 7, 8}) {
    SCOPED_TRACE(v);
    speaker.volumeMusics(17);
    speaker.volumeSounds(17);
    set_audio_levels(v * 16, (8 - v) * 16);
    EXPECT_EQ(music_level, v * 16);
    EXPECT_EQ(sfx_level, (8 - v) * 16);
    EXPECT_EQ(speaker.music_volume(), 17u);
    EXPECT_EQ(speaker.sound_volume(), 17u);
    apply_sfx_volume();
    EXPECT_EQ(speaker.sound_volume(), unsigned((8 - v) * 8));
    EXPECT_EQ(speaker.music_volume(), 17u);
    apply_music_volume();
    EXPECT_EQ(speaker.music_volume(), unsigned(v * 8));
  }
}

// Each effect with the number the game passes, heard in the first frame at the
// effects level just applied by play_sfx itself.
TEST_F(Sound, EachEffectPlaysAtOnceAtTheEffectsLevel) {
  load_all();
  static const int numbers[6] = {1, 1, 2, 2, 2, 2};
  for (int sfx_volume_setting : {8, 4, 0}) {
    for (int i = 0; i < 6; i++) {
      SCOPED_TRACE(std::to_string(sfx_volume_setting) + " effect " + std::to_string(i));
      set_audio_levels(0, sfx_volume_setting * 16);
      play_sfx(i, numbers[i]);
      EXPECT_EQ(speaker.sound_volume(), unsigned(sfx_volume_setting * 8));
      auto out = render(speaker, 250);
      int expected = 1000 * (i + 1) * sfx_volume_setting * 8 / 64;
      EXPECT_EQ(out[0], expected);
      EXPECT_EQ(out[2 * 199 + 1], expected);
      EXPECT_EQ(out[2 * 200], 0);
    }
  }
}

TEST_F(Sound, PlayMusicLoopsTheModuleAtTheMusicLevel) {
  load_music("intro.mod");
  EXPECT_STREQ(music.name, "intro.mod");
  music.module.loop(false);  // play_music must switch looping on itself
  set_audio_levels(5 * 16, 0);
  play_music();
  EXPECT_EQ(speaker.music_volume(), 40u);
  Reference ref(intro_module(), 40);
  auto out = render(speaker, 3 * 22050);
  EXPECT_EQ(out, render(ref.speaker, 3 * 22050));
  EXPECT_GT(energy(out, 4 * 22050), 0);  // past the 1.28 s song's end
  stop_music();
  EXPECT_FALSE(speaker.music_playing());
  EXPECT_EQ(energy(render(speaker, 2000)), 0);
}

TEST_F(Sound, SwitchingToTheLoadedModuleNeitherStopsNorRestartsIt) {
  load_music("intro.mod");
  set_audio_levels(8 * 16, 0);
  play_music();
  Reference ref(intro_module());
  EXPECT_EQ(render(speaker, 5000), render(ref.speaker, 5000));
  switch_music("intro.mod");
  EXPECT_EQ(render(speaker, 5000), render(ref.speaker, 5000));
}

TEST_F(Sound, SwitchingToAnotherModuleStartsItFromItsBeginning) {
  load_music("intro.mod");
  set_audio_levels(8 * 16, 0);
  play_music();
  render(speaker, 7000);
  switch_music("qd_gra.mod");
  EXPECT_STREQ(music.name, "qd_gra.mod");
  Reference game(game_module());
  EXPECT_EQ(render(speaker, 5000), render(game.speaker, 5000));
  switch_music("intro.mod");  // back to the menu: the intro from its beginning
  Reference intro(intro_module());
  EXPECT_EQ(render(speaker, 5000), render(intro.speaker, 5000));
}

// The path goes to the library as UTF-16 and back: a folder name outside ASCII
// (UTF-8 here, as file names on this system are) must survive the round trip.
TEST_F(Sound, LooseFilesLoadFromFoldersWithNonAsciiNames) {
  std::string folder = dir + "kl\xc3\xa4nge \xe2\x99\xab/";
  mkdir(folder.c_str(), 0755);
  write_file(folder + "qd_gra.mod", as_text(game_module()));
  write_file(folder + "qd_1.wav", as_text(effect_wave(3)));
  snprintf(media_folder, sizeof media_folder, "%s", folder.c_str());
  testing::internal::CaptureStderr();
  load_music("qd_gra.mod");
  load_sfx(SFX_CLICK, "qd_1.wav");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  set_audio_levels(8 * 16, 8 * 16);
  play_sfx(SFX_CLICK, 1);
  auto click = render(speaker, 250);
  EXPECT_EQ(click[0], 4000);
  EXPECT_EQ(click[2 * 200], 0);
  play_music();
  Reference game(game_module());
  EXPECT_EQ(render(speaker, 3000), render(game.speaker, 3000));
  unlink((folder + "qd_gra.mod").c_str());
  unlink((folder + "qd_1.wav").c_str());
  rmdir(folder.c_str());
}

// A module that cannot be read plays nothing: not the one loaded before it.
TEST_F(Sound, MissingModuleIsReportedOnceAndPlaysNothing) {
  load_music("intro.mod");
  set_audio_levels(8 * 16, 0);
  play_music();
  render(speaker, 3000);
  testing::internal::CaptureStderr();
  switch_music("gone.mod");
  auto out = render(speaker, 3000);
  switch_music("gone.mod");  // the same name again: nothing is tried twice
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Couldn't load " + dir + "gone.mod\n");
  EXPECT_STREQ(music.name, "gone.mod");
  EXPECT_EQ(energy(out), 0);
  EXPECT_FALSE(speaker.music_playing());
}

TEST_F(Sound, ModulesAndEffectsComeFromTheArchiveWhenItListsMembers) {
  // Loose files hold other data, to show the archive is used.
  write_file(dir + "qd_gra.mod", as_text(intro_module()));
  write_file(dir + "qd_2.wav", as_text(constant_wave(99, 200)));
  write_archive(dir, all_members());
  open_archive(sound_archive, dir.c_str(), "msx.pak", "msx.def");
  ASSERT_EQ(sound_archive.count, 8);
  load_music("qd_gra.mod");
  for (int i = 0; i < 6; i++) load_sfx(i, SFX_NAMES[i]);
  set_audio_levels(8 * 16, 8 * 16);
  play_music();
  Reference game(game_module());
  EXPECT_EQ(render(speaker, 4000), render(game.speaker, 4000));
  stop_music();
  for (int i = 0; i < 6; i++) {
    SCOPED_TRACE(i);
    play_sfx(i, 1);
    auto out = render(speaker, 250);
    EXPECT_EQ(out[0], 1000 * (i + 1));
    EXPECT_EQ(out[2 * 200], 0);
  }
}

// Not listed, or not readable from the data file: reported with the member and
// the archive (no loose file is involved), and nothing loaded (an effect loaded
// before is gone, so nothing plays).
TEST_F(Sound, UnreadableArchiveMembersAreReportedAndLoadNothing) {
  load_all();
  auto members = all_members();
  members.erase(members.begin() + 2 + 4);  // no "maybe.wav"
  write_archive(dir, members);
  open_archive(sound_archive, dir.c_str(), "msx.pak", "msx.def");
  set_audio_levels(8 * 16, 8 * 16);

  testing::internal::CaptureStderr();
  load_sfx(SFX_MAYBE, "maybe.wav");
  const std::string from = " from " + dir + "msx.pak: ";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't load maybe.wav" + from + "not in the archive\n");
  play_sfx(SFX_MAYBE, 2);
  EXPECT_EQ(energy(render(speaker, 300)), 0);

  // The data file gone: every member is unreadable.
  rename((dir + "msx.pak").c_str(), (dir + "moved.pak").c_str());
  testing::internal::CaptureStderr();
  load_music("qd_gra.mod");
  load_sfx(SFX_END, "qd_end.wav");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't load qd_gra.mod" + from + "No such file or directory\n" +
                "Couldn't load qd_end.wav" + from + "No such file or directory\n");
  play_music();
  play_sfx(SFX_END, 2);
  EXPECT_EQ(energy(render(speaker, 3000)), 0);
}

// A member cut short inside the archive (its index size is what the data file
// holds, but less than its own header promises) is not handed to the library,
// which has only the header to go by: reported, and nothing plays.
TEST_F(Sound, ArchiveMembersShorterThanTheirHeadersLoadNothing) {
  load_all();
  Bytes module = game_module(), wave = effect_wave(5);
  module.resize(module.size() - 10);  // the sample's last bytes are missing
  wave.resize(wave.size() - 100);     // the RIFF size counts 100 bytes more
  auto members = all_members();
  members[1].second = module;
  members[7].second = wave;
  members[6].second = Bytes(module.begin(), module.begin() + 30);  // no header at all
  write_archive(dir, members);
  open_archive(sound_archive, dir.c_str(), "msx.pak", "msx.def");
  set_audio_levels(8 * 16, 8 * 16);
  apply_music_volume();

  testing::internal::CaptureStderr();
  load_music("qd_gra.mod");
  load_sfx(SFX_END, "qd_end.wav");
  load_sfx(SFX_MAYBE, "maybe.wav");
  const std::string from = " from " + dir + "msx.pak: ";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't load qd_gra.mod" + from + "shorter than its module header says\n" +
                "Couldn't load qd_end.wav" + from + "shorter than its RIFF header says\n" +
                "Couldn't load maybe.wav" + from + "too short for a ProTracker module\n");
  EXPECT_FALSE(music.module.loaded());
  EXPECT_EQ(effects[SFX_END].frames(), 0);
  EXPECT_EQ(effects[SFX_MAYBE].frames(), 0);
  play_music();
  play_sfx(SFX_END, 2);
  play_sfx(SFX_MAYBE, 2);
  EXPECT_EQ(energy(render(speaker, 3000)), 0);
}

// Who sets which levels, and what reaches the speaker. `before` are the volumes the
// speaker holds beforehand, so "nothing applied" shows as them unchanged.
struct CallerCase {
  const char* caller;
  int sound_on_before;
  std::function<void()> call;
  int music_level, sfx_level;        // afterwards
  unsigned music_sent, sfx_sent;     // what the speaker holds afterwards
  int sound_on_after;
};

TEST_F(Sound, EachCallerSetsAndAppliesItsLevels) {
  const unsigned before = 21;
  std::vector<CallerCase> cases = {
      {"minimise", 1, [] { minimize_game(); }, 0, 0, 0, 0, 1},
      {"restore, sound on", 1, [] { restore_after_minimize(); }, 80, 128, 40, 64, 1},
      {"restore, sound off", 0, [] { restore_after_minimize(); }, 7, 9, before, before, 0},
      {"sound switched off", 1, [] { switch_sound(); }, 0, 0, 0, 0, 0},
      {"sound switched on", 0, [] { switch_sound(); }, 80, 128, 40, 64, 1},
      {"leaving the options, sound off", 0, [] { save_options(false); }, 80, 128, 40, 64, 1},
      {"leaving the options, sound on", 1, [] { save_options(false); }, 80, 128, 40, 64, 1},
      {"saving for later", 0, [] { save_options(true); }, 7, 9, before, before, 0},
  };
  for (const CallerCase& c : cases) {
    SCOPED_TRACE(c.caller);
    sound_on = c.sound_on_before;
    music_volume = 5, sfx_volume = 8;
    set_audio_levels(7, 9);
    speaker.volumeMusics(before);
    speaker.volumeSounds(before);
    c.call();
    EXPECT_EQ(music_level, c.music_level);
    EXPECT_EQ(sfx_level, c.sfx_level);
    EXPECT_EQ(speaker.music_volume(), c.music_sent);
    EXPECT_EQ(speaker.sound_volume(), c.sfx_sent);
    EXPECT_EQ(sound_on, c.sound_on_after);
  }
}

// With sound off the music plays silently; switching sound on reaches it at once.
TEST_F(Sound, SwitchingSoundOnReachesTheMusicAlreadyPlaying) {
  sound_on = 0;
  load_all();
  play_music();
  EXPECT_EQ(energy(render(speaker, 4000)), 0);
  EXPECT_TRUE(speaker.music_playing());
  switch_sound();
  EXPECT_EQ(speaker.music_volume(), 40u);
  EXPECT_GT(energy(render(speaker, 4000)), 0);
  switch_sound();
  EXPECT_EQ(energy(render(speaker, 4000)), 0);
}

// ---- whole-program runs ----

std::string opt_text(int sound) { return "5 8 0 0 " + std::to_string(sound); }

void put_sound_media(const TempMedia& media) {
  std::string pak, def;
  for (auto& m : all_members()) {
    def += m.first + " " + std::to_string(pak.size()) + " " + std::to_string(m.second.size()) + "\n";
    pak += as_text(m.second);
  }
  media.write("msx.def", def + "end 0 0\n");
  media.write("msx.pak", pak);
}

bool mentions_sound_file(const std::string& err) {
  for (const char* n : {"intro.mod", "qd_gra.mod", "qd_1.wav", "qd_2.wav", "level.wav",
                        "level_n.wav", "maybe.wav", "qd_end.wav"})
    if (err.find(n) != std::string::npos) return true;
  return false;
}

struct StartCase {
  int sound_on;
  int music_level, sfx_level;
};

TEST(SoundProgram, StartsOnTheDummyDriverWithTheIntroMusicAtItsLevels) {
  for (StartCase c : {StartCase{1, 80, 128}, StartCase{0, 0, 0}}) {
    SCOPED_TRACE(c.sound_on);
    TempMedia media;
    put_sound_media(media);
    media.write("opt.tll", opt_text(c.sound_on));
    ProgramRun run = run_program(media, "30 end\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Couldn't open audio"), std::string::npos) << run.err;
    EXPECT_FALSE(mentions_sound_file(run.err)) << run.err;
    ASSERT_FALSE(run.trace.empty());
    for (const TraceLine& t : run.trace) {
      EXPECT_EQ(t.music_name, "intro.mod");
      EXPECT_EQ(t.music_level, c.music_level);
      EXPECT_EQ(t.sfx_level, c.sfx_level);
    }
  }
}

// The program run under other audio settings: a script that sets them and runs it,
// through `runner` when one is given.
std::string audio_wrapper(const TempMedia& media, const std::string& settings,
                          const std::string& runner = "") {
  std::string wrapper = media.root() + "/audio.sh";
  write_file(wrapper, "#!/bin/sh\n" + settings + " exec " + runner + " '" + QUINDLE_BIN +
                          "' \"$@\"\n");
  chmod(wrapper.c_str(), 0755);
  return wrapper;
}

// No audio device at all: said once, and the game runs on silently.
TEST(SoundProgram, RunsSilentWithoutAnAudioDevice) {
  TempMedia media;
  put_sound_media(media);
  std::string wrapper = audio_wrapper(media, "SDL_AUDIODRIVER=none-such");
  ProgramRun run = run_program(media, "30 end\n", {}, 120, wrapper.c_str());
  EXPECT_EQ(run.status, 0) << run.err;
  size_t first = run.err.find("Couldn't open audio");
  EXPECT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Couldn't open audio", first + 1), std::string::npos) << run.err;
  EXPECT_FALSE(mentions_sound_file(run.err)) << run.err;
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.back().frame, 30);
  EXPECT_EQ(run.trace.back().music_name, "intro.mod");
}

// In real time on SDL's disk writer, which stands in for a sound card: the intro
// music must reach the stream, in stereo, at the music level 5 × 8 = 40 of 64.
TEST(SoundProgram, MusicReachesTheAudioDeviceInRealTime) {
  TempMedia media;
  put_sound_media(media);
  std::string raw = media.root() + "/stream.raw";
  // One 512-frame buffer every 23 ms is real time at 22050 Hz. An unscripted
  // run only ends from the menu: it is stopped once 2.5 s of sound are out.
  std::string wrapper = audio_wrapper(
      media, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw +
                 "' SDL_DISKAUDIODELAY=23");
  const size_t second = 4u * 22050;  // 16-bit stereo
  BackgroundRun run({"--media", media.dir()}, media.root(), {}, wrapper.c_str());
  run.wait_until([&] { return read_file_text(raw).size() >= second * 5 / 2; });
  run.stop(SIGKILL);
  std::string bytes = read_file_text(raw);
  ASSERT_GE(bytes.size(), second * 5 / 2) << "the sound stopped: " << run.err();
  std::vector<int16_t> stream(bytes.size() / 2);
  memcpy(stream.data(), bytes.data(), stream.size() * 2);
  // What the speaker makes of the intro module at volume 40 over one second.
  Reference ref(intro_module(), 40);
  auto expected = render(ref.speaker, 22050);
  long long want = energy(expected), got = energy(stream, stream.size() - 2 * 22050);
  EXPECT_GT(got, want / 2);
  EXPECT_LT(got, want * 2);
  int differ = 0;
  for (size_t i = stream.size() - 2 * 22050; i + 1 < stream.size(); i += 2) differ += stream[i] != stream[i + 1];
  EXPECT_GT(differ, 1000);  // left and right are not the same
}

}  // namespace
