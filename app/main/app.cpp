// SPDX-License-Identifier: GPL-3.0-or-later
// The program: command-line options, start-up in its fixed order, the main
// loop that runs one screen handler a frame, and shutdown.
#include <SDL/SDL.h>
#include <getopt.h>
#include <sys/stat.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <string>
#include "app/display_profile.h"
#include "app/frame_times.h"
#include "app/input.h"
#include "app/media.h"
#include "app/minimize.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/script.h"
#include "app/settings.h"
#include "game/level.h"
#include "game/level_sets.h"
#include "game/motion.h"
#include "game/pack.h"
#include "game/records.h"
#include "game/title.h"
#include "gfx/fade.h"
#include "gfx/frames.h"
#include "gfx/video.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/pad.h"
#include "platform/paths.h"
#include "platform/target.h"
#include "res/archive.h"
#include "res/sound.h"
#include "screens/editor.h"
#include "screens/game_screen.h"
#include "screens/level_map.h"
#include "screens/screens.h"

// The screens by the names current_screen takes.
static const struct {
  const char* name;
  void (*handler)();
} kScreens[] = {{"intro", intro_screen}, {"howtoplay", howtoplay_screen},
                {"options", options_screen}, {"credits", credits_screen},
                {"gra", game_screen},        {"bad", bad_screen},
                {"koniecgry", koniecgry_screen}, {"edytor", editor_screen},
                {"mapa", mapa_screen}};

void run_screen_handler() {
  for (const auto& screen : kScreens)
    if (screen_is(screen.name)) return screen.handler();
}

static void print_usage(FILE* out) {
  fprintf(out,
          "Usage: quindle [options]\n"
          "  --media DIR     use DIR as the media folder (default: media/ beside the program,\n"
          "                  or the installed game's data folder)\n"
          "  --levels FILE   play the level pack FILE (1 to 30 levels in the text format of\n"
          "                  the shipped levels) instead of the shipped thirty; its progress\n"
          "                  is kept apart, in pack-saves/ of the save folder\n"
          "  --edit FILE     open the level editor on the pack FILE (made when missing)\n"
          "  --profile NAME  play the media of device profile NAME beside the default media\n"
          "                  folder (desktop: media/, another: media_NAME/, e.g. large for\n"
          "                  960 x 1280); default: profile.txt in the save folder, else\n"
          "                  large on a desktop at least 1440 pixels high, else desktop\n"
          "  --data DIR      keep the options, the level reached and the records in DIR\n"
          "                  (default: a build's media folder if writable, else\n"
          "                  $XDG_DATA_HOME/quindle, by default ~/.local/share/quindle)\n"
          "  --script FILE   replay input from FILE on a virtual clock, then end\n"
          "  --trace FILE    write one line of game state per frame to FILE\n"
          "  --record FILE   write the keyboard, mouse and gamepad input taken to FILE as a script\n"
          "  --seed N        seed the random generator with N (scripted runs: 1)\n"
          "  --frame-times FILE  write each frame's real work time to FILE\n"
          "  --draw-every-frame  draw and show every frame, also one that repeats the last\n"
          "  --help          show this list\n"
          "A level pack is a text file of levels, each a line \"level N: name\" and ten rows\n"
          "of ten cells: . empty, 1-9 numbers, > ^ < v arrows, S start, G goal, A B C\n"
          "teleports and a b c their partners; lines starting with # are comments.\n"
          "Packs kept in packs/ of the save folder (or installed in packs/ of the media\n"
          "folder) are sets to choose from on the level map (l in the main menu).\n");
}

struct Options {
  const char* media = nullptr;
  const char* data = nullptr;
  const char* levels = nullptr;
  const char* edit = nullptr;
  const char* profile = nullptr;
  const char* script = nullptr;
  const char* trace = nullptr;
  const char* record = nullptr;
  const char* frame_times = nullptr;
  bool seed_given = false;
  unsigned seed = 1;
  bool draw_every_frame = false;
};

// The options read by getopt_long, each by its whole name and its value as
// the next word ("--media DIR"; getopt_long alone would also take "--med DIR"
// and "--media=DIR", which the game never has). Options end at the first word
// that is none; that word is refused, as "--" is. Returns -1 to go on, else
// the exit status to end with.
static int parse_options(int argc, char** argv, Options& o) {
  static const option longs[] = {
      {"help", no_argument, nullptr, 0},         {"draw-every-frame", no_argument, nullptr, 0},
      {"seed", required_argument, nullptr, 0},   {"media", required_argument, nullptr, 0},
      {"data", required_argument, nullptr, 0},   {"levels", required_argument, nullptr, 0},
      {"edit", required_argument, nullptr, 0},   {"profile", required_argument, nullptr, 0},
      {"script", required_argument, nullptr, 0}, {"trace", required_argument, nullptr, 0},
      {"record", required_argument, nullptr, 0}, {"frame-times", required_argument, nullptr, 0},
      {nullptr, 0, nullptr, 0}};
  enum { HELP, DRAW_EVERY_FRAME, SEED };  // the rest take a value into their slot
  const char** const slots[] = {nullptr,  nullptr,    nullptr,   &o.media,
                                &o.data,  &o.levels,  &o.edit,   &o.profile,
                                &o.script, &o.trace,  &o.record, &o.frame_times};
  auto named = [&](const char* word) {
    if (strncmp(word, "--", 2) == 0)
      for (int i = 0; longs[i].name; ++i)
        if (strcmp(word + 2, longs[i].name) == 0) return i;
    return -1;
  };
  opterr = 0;  // the messages are the game's own
  optind = 0;  // from the start, however often the program is run in one process
  for (;;) {
    int at = optind ? optind : 1, index;
    int c = getopt_long(argc, argv, "+:", longs, &index);
    if (c == -1) {
      const char* left = at < argc && strcmp(argv[at], "--") == 0 ? argv[at]
                         : optind < argc                          ? argv[optind]
                                                                  : nullptr;
      if (!left) return -1;
      fprintf(stderr, "Unknown option: %s\n", left);
      print_usage(stderr);
      return 1;
    }
    const char* a = argv[at];
    int n = named(a);
    if (c == '?' || n < 0) {
      fprintf(stderr, "Unknown option: %s\n", a);
      print_usage(stderr);
      return 1;
    }
    if (c == ':') {
      fprintf(stderr, "Option %s needs a value\n", a);
      return 1;
    }
    if (n == HELP) {
      print_usage(stdout);
      return 0;
    }
    if (n == DRAW_EVERY_FRAME) {
      o.draw_every_frame = true;
      continue;
    }
    const char* value = optarg;
    // An empty name would be taken as the root folder, "/".
    if ((slots[n] == &o.media || slots[n] == &o.data) && !value[0]) {
      fprintf(stderr, "%s needs a folder name, not an empty one\n", a);
      return 1;
    }
    if (n != SEED) {
      *slots[n] = value;
      continue;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long long number = strtoull(value, &end, 10);
    if (*value == 0 || *end != 0 || !isdigit((unsigned char)*value) || errno == ERANGE ||
        number > UINT_MAX) {
      fprintf(stderr, "Bad seed: %s (a number 0 to %u)\n", value, UINT_MAX);
      return 1;
    }
    o.seed = (unsigned)number;
    o.seed_given = true;
  }
}

// The file a path names, for telling whether two options name the same one: the
// same device and inode when it exists, else the real path of its folder and its
// own name (a file yet to be made).
static std::string file_identity(const char* path) {
  struct stat st;
  if (stat(path, &st) == 0)
    return "inode " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
  std::string p = path;
  size_t slash = p.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  char real[PATH_MAX];
  return "path " + std::string(realpath(dir.c_str(), real) ? real : dir.c_str()) + "/" + name;
}

// An output naming the script (or the other output) would destroy it before it
// is read: such a command line is refused before anything is opened.
static bool outputs_are_distinct(const Options& o) {
  struct Named {
    const char* option;
    const char* path;
  } files[] = {{"--script", o.script},
               {"--trace", o.trace},
               {"--record", o.record},
               {"--frame-times", o.frame_times}};
  const int n = (int)(sizeof files / sizeof files[0]);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (files[i].path && files[j].path &&
          file_identity(files[i].path) == file_identity(files[j].path)) {
        fprintf(stderr, "%s and %s name the same file: %s\n", files[i].option, files[j].option,
                files[j].path);
        return false;
      }
  return true;
}

static bool set_media_folder(const char* dir) {
  size_t len = strlen(dir);
  bool slash = len > 0 && dir[len - 1] == '/';
  if (len + (slash ? 0 : 1) >= sizeof media_folder) {
    fprintf(stderr, "Path too long: %s\n", dir);
    return false;
  }
  snprintf(media_folder, sizeof media_folder, "%s%s", dir, slash ? "" : "/");
  return true;
}

// A folder that is not there is named as such, before its missing config.tll
// and archives would be reported one by one after a window opened.
static bool media_folder_there() {
  struct stat st;
  int found = stat(media_folder, &st);
  if (found == 0 && S_ISDIR(st.st_mode)) return true;
  fprintf(stderr, "No media folder %s: %s\n", media_folder,
          found == 0 || errno == ENOTDIR ? "not a folder" : strerror(errno));
  return false;
}

// The media folder of a program found by its path: media/ beside it (a build
// folder), else the installed game's <prefix>/share/quindle/media/ from its
// place in <prefix>/games/ or <prefix>/bin/, so a relocated install works too.
// A program started through PATH has no folder in argv[0]: its own file then
// says where it is. Returns whether the game runs installed.
static bool locate_media(const char* argv0) {
  char self[256];
  bool known = program_file(self);
  form_media_folder(strchr(argv0, '/') || !known ? argv0 : self, media_folder);
  if (!media_folder[0] || is_folder(media_folder) || !known) return false;
  char installed[256], real[PATH_MAX];
  *strrchr(self, '/') = 0;  // the kernel's path is absolute
  if (!join_path(installed, self, "/../share/quindle/media/")) return false;
  if (!realpath(installed, real) || !is_folder(real) || strlen(real) + 1 >= sizeof media_folder)
    return false;
  snprintf(media_folder, sizeof media_folder, "%s/", real);
  return true;
}

static void shutdown_program() {
  SDL_FreeSurface(screen);
  free_screen2();
  SDL_Quit();
}

// One frame of the main loop; false when the loop ends.
static bool main_loop_frame() {
  ++script_frame;
  frame_times_begin();
  script_before_poll(script_frame);
  poll_input();
  if (app_in_front(window_state())) restore_after_minimize();
  if (!suspended) run_screen_handler();
  frame_finished();
  tell_page_screen(current_screen);
  update_window_title();
  frame_times_end(script_frame);
  script_after_handler(script_frame);
  settle_saves();  // made durable in the frame's idle time, after it is shown
  end_frame();
  trace_frame(script_frame, move_direction, undo_count);
  return running && !script_finished(script_frame);
}

static void end_program() {
  retry_failed_saves();  // "Exit" is a save point too
  defer_saves(false);
  trace_close();
  frame_times_close();
  record_close(script_frame);
  shutdown_program();
}

// The command line of the run, for the start-up's second half.
static Options started_with;

// The start-up from the media behind the loading picture to the main loop.
static int finish_start_up() {
  load_media_behind_it();
  if (started_with.edit) {
    typing_keys = true;
    SDL_EnableUNICODE(1);
  }
  enter_intro();
  video_change_pending = false;
  suspended = false;

  script_frame = 0;
  defer_saves(true);
  skip_unchanged_frames(!started_with.draw_every_frame);
  keep_zoomed_layer(false);  // nothing reads it: the zoom draws from layer 1
  // On the desktop this returns when the game ends; in the browser at once,
  // the frames then coming one by one from the browser's event loop.
  run_main_loop(main_loop_frame, end_program);
  return outputs_written() ? 0 : 1;
}

int quindle_main(int argc, char** argv) {
  Options options;
  int status = parse_options(argc, argv, options);
  if (status >= 0) return status;

  atexit(SDL_Quit);
  bool installed = false;
  if (options.media) {
    if (!set_media_folder(options.media)) return 1;
  } else {
    installed = locate_media(argc > 0 ? argv[0] : "");
    if (!media_folder[0]) return 1;
  }
  if (options.media && options.profile) {
    fprintf(stderr, "--media and --profile cannot be given together\n");
    return 1;
  }
  if (!media_folder_there()) return 1;
  if (!choose_save_folder(options.data, installed)) return 1;
  if (!options.media && !choose_display_profile(options.profile)) return 1;
  if (!outputs_are_distinct(options)) return 1;
  // A pack is proven before anything is opened or written.
  if (options.edit && options.levels) {
    fprintf(stderr, "--edit and --levels cannot be given together\n");
    return 1;
  }
  if (options.levels && !read_level_pack(options.levels)) return 1;
  if (options.edit && !open_editor(options.edit)) return 1;
  // The script is read before any output is opened (and so truncated).
  char err[512];
  if (options.script && !script_read(options.script, err, sizeof err)) {
    fprintf(stderr, "%s: %s\n", options.script, err);
    return 1;
  }
  if (options.trace && !trace_open(options.trace)) return 1;
  if (options.record && !record_open(options.record)) return 1;
  if (options.frame_times && !frame_times_open(options.frame_times)) return 1;

  current_level = 1;
  read_config();
  read_options();
  read_levels();
  read_level_names();
  if (options.levels) {
    use_level_pack();
    if (!use_pack_save_folder(level_pack_id())) return 1;
    note_command_line_pack(options.levels);
  }
  remove_stray_saves();
  load_progress();
  read_records();
  open_video("Quindle", config_width, config_height, full_screen);
  quit_on_hangup();
  init_window_title();
  // The script's key names come from SDL, which knows them once video is up.
  if (options.script) {
    if (!script_parse(err, sizeof err)) {
      fprintf(stderr, "%s: %s\n", options.script, err);
      return 1;
    }
    clock_use_virtual(true);
  }
  // A joystick plugged in now is the player's; a scripted run replays its own
  // gamepad events and is not disturbed by one.
  if (!script_active()) open_gamepad();
  place_board();
  if (sound_on) set_audio_levels(music_volume * 16, sfx_volume * 16);
  apply_sfx_volume();
  apply_music_volume();
  if (options.seed_given || script_active())
    srand(options.seed);
  else
    srand(SDL_GetTicks());
  set_frame_period(1000 / frame_rate);
  start_frame_clock();
  running = true;
  show_loading_picture();
  started_with = options;
  return after_first_picture(finish_start_up);
}
