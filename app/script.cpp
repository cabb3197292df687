// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted runs. A script replays input as real SDL events, one line an event:
// "FRAME VERB [ARGS]" with the verbs key, keyup, press, release, hat, axis,
// button, buttonup (the gamepad), lag, shot and end. The trace writes the
// game's state once a frame; the recorder writes the input the game takes, in
// the script's own format, so a game played by hand can be replayed.
#include "app/script.h"
#include <SDL/SDL.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "gfx/video.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "res/sound.h"

// A script passes through two stages: script_read brings its text into memory, and script_parse
// turns that into a list of events sorted by frame. Each frame the main loop calls
// script_before_poll, which queues the frame's input for poll_input, and later
// script_after_handler, which saves pictures and moves next_event past the frame; script_finished
// then tells whether to stop. The trace and the recorder are separate from this and work without a
// script. They share the Output helpers and the output_failed flag, which decides the exit status.
int script_frame = 0;

namespace {

enum Verb {
  VERB_KEY, VERB_KEYUP, VERB_PRESS, VERB_RELEASE, VERB_LAG, VERB_SHOT, VERB_END,
  VERB_HAT, VERB_AXIS, VERB_BUTTON, VERB_BUTTONUP
};

// The gamepad hat's positions by name, as scripts write them.
const struct {
  const char* name;
  int value;
} kHatNames[] = {{"centered", SDL_HAT_CENTERED}, {"up", SDL_HAT_UP},
                 {"right", SDL_HAT_RIGHT},       {"down", SDL_HAT_DOWN},
                 {"left", SDL_HAT_LEFT},         {"rightup", SDL_HAT_RIGHTUP},
                 {"rightdown", SDL_HAT_RIGHTDOWN}, {"leftup", SDL_HAT_LEFTUP},
                 {"leftdown", SDL_HAT_LEFTDOWN}};

// A centred hat has the value 0, so callers must test for a negative result, not for zero.
int hat_by_name(const std::string& name) {
  for (const auto& h : kHatNames)
    if (name == h.name) return h.value;
  return -1;
}

// Gives nullptr for a combination outside the table, such as up and down together;
// record_pad_event leaves such an event out.
const char* hat_name(int value) {
  for (const auto& h : kHatNames)
    if (value == h.value) return h.name;
  return nullptr;
}

struct ScriptEvent {
  int frame;
  Verb verb;
  // For the gamepad, a is the hat position, axis number or button number, and b is the axis value.
  int a, b;          // key symbol, or x and y, or milliseconds
  std::string file;  // shot
};

std::vector<ScriptEvent> events;  // in frame order, file order within a frame
size_t next_event = 0;            // the first event of a frame not yet over
size_t next_feed = 0;             // the first event not yet handed to SDL
// Script events waiting in SDL's queue at most: it holds 127, and SDL's own
// events (a window closed, a joystick) need room beside them.
const int SCRIPT_QUEUE_SHARE = 64;
bool loaded = false;
int last_frame = 0;  // the run ends after this frame
std::string script_text;                 // as read, before it is parsed
const size_t MAX_SCRIPT = 64u << 20;
const size_t MAX_LINE = 1023;            // characters of a line, its break not counted

// An output file: written after every frame or event, so that a failed write
// is seen at once. The first failure is reported and ends the writing; the run
// then ends with status 1.
struct Output {
  FILE* file = nullptr;
  std::string path;
};
Output trace_out, record_out;
// Shared by both outputs and never cleared, so one failure anywhere in the run still shows in the
// exit status.
bool output_failed = false;

// Opening with "wb" empties an existing file at once. A failed open leaves output_failed alone,
// because quindle_main ends with status 1 on the false result.
bool output_open(Output& out, const char* path) {
  out.path = path;
  out.file = fopen(path, "wb");
  if (!out.file) {
    fprintf(stderr, "Couldn't write %s: %s\n", path, strerror(errno));
    return false;
  }
  return true;
}

// After each write: a failure (a full disk) is reported once and the file closed.
void output_check(Output& out, bool wrote) {
  if (!out.file) return;
  // The flush hands the buffered text to the system now, so an error belongs to the line just
  // written. From the first failure on, file is null and the writers return early.
  if (wrote && fflush(out.file) == 0) return;
  fprintf(stderr, "Couldn't write %s: %s\n", out.path.c_str(), strerror(errno));
  fclose(out.file);
  out.file = nullptr;
  output_failed = true;
}

void output_close(Output& out) {
  if (!out.file) return;
  // Closing can still report an error of its own, which counts as a failed output like any other.
  if (fclose(out.file) != 0) {
    fprintf(stderr, "Couldn't write %s: %s\n", out.path.c_str(), strerror(errno));
    output_failed = true;
  }
  out.file = nullptr;
}

// The key symbol whose SDL name is `name`, or -1 (the first symbol of a name
// SDL gives twice). Looked up in a table made at the first call, once SDL's
// video is up: a script of millions of key lines is read in seconds.
int key_by_name(const char* name) {
  static std::unordered_map<std::string, int> by_name;
  if (by_name.empty())
    for (int sym = 0; sym < SDLK_LAST; ++sym) {
      const char* n = key_name(sym);
      if (n && strcmp(n, "unknown key") != 0) by_name.emplace(n, sym);
    }
  auto found = by_name.find(name);
  return found == by_name.end() ? -1 : found->second;
}

// A whole decimal number within low..high, else false.
bool parse_int(const std::string& text, long low, long high, int* out) {
  // Without this test an empty text would pass as 0, since strtol stops at once on the closing
  // zero byte.
  if (text.empty()) return false;
  char* end = nullptr;
  // A number too big for long comes back as the largest or smallest long and then fails the range
  // test. In "12x" the conversion stops at the x, so *end is not zero and the text is refused.
  long v = strtol(text.c_str(), &end, 10);
  if (*end != 0 || v < low || v > high) return false;
  *out = (int)v;
  return true;
}

// Cuts at any run of white space, so "5  key left shift" gives four words. A carriage return
// counts as white space too, which lets files with CR LF line ends parse the same.
std::vector<std::string> split(const char* line) {
  std::vector<std::string> words;
  const char* p = line;
  while (*p) {
    while (*p && isspace((unsigned char)*p)) ++p;
    const char* start = p;
    while (*p && !isspace((unsigned char)*p)) ++p;
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A key name near a mistaken one: the same in lower case, or with the
// brackets of the keypad's names ("[4]") taken away or added. "" when none.
std::string near_key_name(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = (char)tolower((unsigned char)c);
  // For "[Return]" the first guess, "[return]", is no key, and the second, "return", is. The
  // length test keeps "[]" from giving an empty guess.
  bool bracketed = lower.size() > 2 && lower.front() == '[' && lower.back() == ']';
  for (const std::string& guess :
       {lower, bracketed ? lower.substr(1, lower.size() - 2) : "[" + lower + "]"})
    if (guess != name && key_by_name(guess.c_str()) >= 0) return guess;
  return "";
}

const char* const kKeyNames =
    "keys are named as SDL 1.2 names them: \"return\", \"enter\" (keypad), \"[4]\" (keypad 4), "
    "\"right\", \"f1\", \"left shift\"";
const char* const kVerbs =
    "the verbs are key, keyup, press, release, hat, axis, button, buttonup, lag, shot, end";

// Parses one non-blank line; on failure says what was wrong, with a hint.
bool parse_line(const std::vector<std::string>& w, ScriptEvent& e, std::string* why) {
  // The caller skips blank lines, so w[0] exists. The comma form used throughout stores the
  // message and then returns false.
  if (!parse_int(w[0], 1, 100000000, &e.frame))
    return *why = "bad frame number " + quoted(w[0]) + " (frames count from 1)", false;
  if (w.size() < 2) return *why = std::string("missing verb after the frame number; ") + kVerbs, false;
  const std::string& verb = w[1];
  // Words after the frame and the verb: "12 press 30 40" has four words, so args is 2. The
  // branches test args before reading w[2] or w[3], which might not exist.
  size_t args = w.size() - 2;
  // ScriptEvent gives these no starting value, and several verbs set one of them or neither.
  e.a = e.b = 0;
  if (verb == "key" || verb == "keyup") {
    e.verb = verb == "key" ? VERB_KEY : VERB_KEYUP;
    // some names have spaces ("left shift"): the name is the rest of the line
    std::string name;
    for (size_t i = 2; i < w.size(); ++i) name += (i > 2 ? " " : "") + w[i];
    if (name.empty()) return *why = quoted(verb) + " needs a key name; " + kKeyNames, false;
    e.a = key_by_name(name.c_str());
    if (e.a < 0) {
      std::string near = near_key_name(name);
      *why = "unknown key name " + quoted(name) + ": " +
             (near.empty() ? "" : "did you mean " + quoted(near) + "? ") + kKeyNames;
      return false;
    }
  } else if (verb == "press" || verb == "release") {
    e.verb = verb == "press" ? VERB_PRESS : VERB_RELEASE;
    // The limits are those of the 16-bit coordinates in SDL's button event, so the casts in
    // push_button_event lose nothing.
    if (args != 2 || !parse_int(w[2], 0, 65535, &e.a) || !parse_int(w[3], 0, 65535, &e.b))
      return *why = quoted(verb) + " needs X Y, two whole numbers 0..65535", false;
  } else if (verb == "hat") {
    e.verb = VERB_HAT;
    if (args != 1 || (e.a = hat_by_name(w[2])) < 0)
      return *why = "\"hat\" needs a hat position (centered, up, rightup, ...)", false;
  } else if (verb == "axis") {
    e.verb = VERB_AXIS;
    if (args != 2 || !parse_int(w[2], 0, 255, &e.a) || !parse_int(w[3], -32768, 32767, &e.b))
      return *why = "\"axis\" needs AXIS (0..255) VALUE (-32768..32767)", false;
  } else if (verb == "button" || verb == "buttonup") {
    e.verb = verb == "button" ? VERB_BUTTON : VERB_BUTTONUP;
    if (args != 1 || !parse_int(w[2], 0, 255, &e.a))
      return *why = quoted(verb) + " needs BUTTON (0..255)", false;
  } else if (verb == "lag") {
    e.verb = VERB_LAG;
    if (args != 1 || !parse_int(w[2], 0, 100000000, &e.a))
      return *why = "\"lag\" needs the milliseconds, one whole number", false;
  } else if (verb == "shot") {
    e.verb = VERB_SHOT;
    if (args != 1) return *why = "\"shot\" needs one file name", false;
    e.file = w[2];
  } else if (verb == "end") {
    e.verb = VERB_END;
    if (args != 0) return *why = "\"end\" takes no arguments", false;
  } else {
    return *why = "unknown verb " + quoted(verb) + "; " + kVerbs, false;
  }
  return true;
}

// Calls f for the events of one frame without moving next_event, so the input pass and the picture
// pass of a frame both see the full set. It relies on script_parse having sorted the list.
template <class F>
void for_frame(int frame, F f) {
  // events are sorted, so those of `frame` follow next_event's position
  size_t i = next_event;
  while (i < events.size() && events[i].frame < frame) ++i;
  for (; i < events.size() && events[i].frame == frame; ++i) f(events[i]);
}

}  // namespace

bool push_key_event(int type, int sym) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = (Uint8)type;
  e.key.type = (Uint8)type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = (SDLKey)sym;
  return SDL_PushEvent(&e) == 0;
}

bool push_button_event(int type, int x, int y) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = (Uint8)type;
  e.button.type = (Uint8)type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = (Uint16)x;
  e.button.y = (Uint16)y;
  return SDL_PushEvent(&e) == 0;
}

// Only fetches the text. Key names are looked up in script_parse, which has to wait until video is
// up, while reading must come before the outputs are opened.
bool script_read(const char* path, char* err, int err_size) {
  script_text.clear();
  std::vector<unsigned char> bytes;
  const char* why = nullptr;
  if (!read_regular(path, MAX_SCRIPT, bytes, &why)) {
    snprintf(err, err_size, "couldn't read the script: %s", why);
    return false;
  }
  script_text.assign(bytes.begin(), bytes.end());
  return true;
}

bool script_parse(char* err, int err_size) {
  events.clear();
  next_event = next_feed = 0;
  loaded = false;
  last_frame = 0;
  int number = 0;
  int end_frame = 0;
  std::string why;
  for (size_t pos = 0; pos < script_text.size() && why.empty();) {
    size_t eol = script_text.find('\n', pos);
    if (eol == std::string::npos) eol = script_text.size();
    std::string line = script_text.substr(pos, eol - pos);
    pos = eol + 1;
    ++number;
    if (line.size() >= MAX_LINE) {
      why = "line too long";
      break;
    }
    if (line.find('\0') != std::string::npos) {
      why = "NUL byte in the line";
      break;
    }
    std::vector<std::string> words = split(line.c_str());
    if (words.empty() || words[0][0] == '#') continue;
    ScriptEvent e;
    if (!parse_line(words, e, &why)) break;
    if (e.verb == VERB_END && (end_frame == 0 || e.frame < end_frame)) end_frame = e.frame;
    if (e.frame > last_frame) last_frame = e.frame;
    events.push_back(e);
  }
  if (!why.empty()) {
    snprintf(err, err_size, "line %d: %s", number, why.c_str());
    events.clear();
    last_frame = 0;
    return false;
  }
  if (end_frame) last_frame = end_frame;
  if (last_frame < 1) last_frame = 1;  // an empty script still runs one frame
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& x, const ScriptEvent& y) { return x.frame < y.frame; });
  loaded = true;
  return true;
}

bool push_pad_event(int type, int number, int value) {
  SDL_Event e;
  memset(&e, 0, sizeof e);
  e.type = (Uint8)type;
  switch (type) {
    case SDL_JOYHATMOTION:
      e.jhat.hat = (Uint8)number;
      e.jhat.value = (Uint8)value;
      break;
    case SDL_JOYAXISMOTION:
      e.jaxis.axis = (Uint8)number;
      e.jaxis.value = (Sint16)value;
      break;
    default:
      e.jbutton.button = (Uint8)number;
      e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      break;
  }
  return SDL_PushEvent(&e) == 0;
}

// Does both stages in one call, for use when video is already up. If reading fails, parsing is
// skipped and err keeps the reading error.
bool script_load(const char* path, char* err, int err_size) {
  return script_read(path, err, err_size) && script_parse(err, err_size);
}

bool script_active() { return loaded; }

// Hands an input event to SDL; false when its queue has no room.
static bool push_script_event(const ScriptEvent& e) {
  switch (e.verb) {
    case VERB_KEY: return push_key_event(SDL_KEYDOWN, e.a);
    case VERB_KEYUP: return push_key_event(SDL_KEYUP, e.a);
    case VERB_PRESS: return push_button_event(SDL_MOUSEBUTTONDOWN, e.a, e.b);
    case VERB_RELEASE: return push_button_event(SDL_MOUSEBUTTONUP, e.a, e.b);
    case VERB_HAT: return push_pad_event(SDL_JOYHATMOTION, 0, e.a);
    case VERB_AXIS: return push_pad_event(SDL_JOYAXISMOTION, e.a, e.b);
    case VERB_BUTTON: return push_pad_event(SDL_JOYBUTTONDOWN, e.a, 0);
    case VERB_BUTTONUP: return push_pad_event(SDL_JOYBUTTONUP, e.a, 0);
    default: return false;
  }
}

static bool is_input(Verb verb) { return verb != VERB_LAG && verb != VERB_SHOT && verb != VERB_END; }

static int queued_events() {
  static SDL_Event peeked[128];
  int n = SDL_PeepEvents(peeked, 128, SDL_PEEKEVENT, SDL_ALLEVENTS);
  return n < 0 ? 0 : n;
}

void script_before_poll(int frame) {
  if (!loaded) return;
  for_frame(frame, [](const ScriptEvent& e) {
    if (e.verb == VERB_LAG) clock_advance((uint32_t)e.a);
  });
  // The input due goes to SDL in the script's order, as much as leaves SDL's
  // queue room; the rest waits for the next frames. The game takes one event
  // a frame anyway, so a frame of thousands of events reaches it as it would
  // through a queue without end, and overflows nothing.
  int room = SCRIPT_QUEUE_SHARE - queued_events();
  for (; next_feed < events.size() && events[next_feed].frame <= frame; ++next_feed) {
    const ScriptEvent& e = events[next_feed];
    if (!is_input(e.verb)) continue;
    if (room <= 0 || !push_script_event(e)) break;
    --room;
  }
}

void script_after_handler(int frame) {
  if (!loaded) return;
  for_frame(frame, [](const ScriptEvent& e) {
    if (e.verb != VERB_SHOT) return;
    // Taken after the screen handler, so the picture holds what this frame drew. A failed save is
    // reported but does not change the exit status.
    if (!screen || SDL_SaveBMP(screen, e.file.c_str()) < 0)
      fprintf(stderr, "Couldn't save %s: %s\n", e.file.c_str(), SDL_GetError());
  });
  while (next_event < events.size() && events[next_event].frame <= frame) ++next_event;
}

// Asked at the bottom of the frame, so last_frame itself is still played and traced in full.
bool script_finished(int frame) { return loaded && frame >= last_frame; }

bool trace_open(const char* path) { return output_open(trace_out, path); }

// Keeps the number of fields in a line constant when a text is empty, so that lines can be split
// at blanks.
static const char* or_dash(const char* text) { return text[0] ? text : "-"; }

void trace_frame(int frame, int move_direction, int undo_count) {
  if (!trace_out.file) return;
  int n = fprintf(trace_out.file, "%d %s %s %d %d %d %d %d %d %d %d %d %s\n", frame,
                  or_dash(current_screen), or_dash(current_phase), frame_rate, current_level,
                  (int)piece_sprite.x, (int)piece_sprite.y, move_direction, undo_count, sound_on,
                  music_level, sfx_level, or_dash(music.name));
  output_check(trace_out, n >= 0);
}

void trace_close() { output_close(trace_out); }

bool record_open(const char* path) {
  if (!output_open(record_out, path)) return false;
  // If this first write fails the game still runs: output_check closes the file, recording stops,
  // and the exit status becomes 1.
  output_check(record_out, fprintf(record_out.file, "# recorded input: FRAME VERB [ARGS]\n") >= 0);
  return true;
}

void record_event(int frame, int sdl_type, int sym, int x, int y) {
  FILE* f = record_out.file;
  if (!f) return;
  bool key = sdl_type == SDL_KEYDOWN || sdl_type == SDL_KEYUP;
  int n = 0;
  // Replay finds the key by its name, so the name has to lead back to this very symbol. One that
  // is missing, or that belongs to a lower symbol as well, goes down as a comment line instead.
  if (key && key_by_name(key_name(sym)) != sym) {
    // a key SDL has no name for cannot be replayed: say so in a comment
    n = fprintf(f, "# %d: key symbol %d has no name\n", frame, sym);
  } else {
    switch (sdl_type) {
      case SDL_KEYDOWN: n = fprintf(f, "%d key %s\n", frame, key_name(sym)); break;
      case SDL_KEYUP: n = fprintf(f, "%d keyup %s\n", frame, key_name(sym)); break;
      case SDL_MOUSEBUTTONDOWN: n = fprintf(f, "%d press %d %d\n", frame, x, y); break;
      case SDL_MOUSEBUTTONUP: n = fprintf(f, "%d release %d %d\n", frame, x, y); break;
      default: break;
    }
  }
  output_check(record_out, n >= 0);
}

void record_pad_event(int frame, const SDL_Event& e) {
  FILE* f = record_out.file;
  if (!f) return;
  int n = 0;
  switch (e.type) {
    case SDL_JOYHATMOTION:
      // A script line has no field for the device or the hat number, and replay sends 0 for both,
      // so events from others are left out.
      if (e.jhat.which != 0 || e.jhat.hat != 0 || !hat_name(e.jhat.value)) return;
      n = fprintf(f, "%d hat %s\n", frame, hat_name(e.jhat.value));
      break;
    case SDL_JOYAXISMOTION:
      if (e.jaxis.which != 0) return;
      n = fprintf(f, "%d axis %d %d\n", frame, e.jaxis.axis, e.jaxis.value);
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (e.jbutton.which != 0) return;
      n = fprintf(f, "%d %s %d\n", frame, e.type == SDL_JOYBUTTONDOWN ? "button" : "buttonup",
                  e.jbutton.button);
      break;
    default:
      return;
  }
  output_check(record_out, n >= 0);
}

void record_close(int frame) {
  if (!record_out.file) return;
  // Closing with "end" at the last frame makes a replay run as long as the recorded game, even if
  // no input came near its end: a game left at frame 340 gets "340 end". Should this write fail,
  // the file is already closed and output_close does nothing.
  output_check(record_out, fprintf(record_out.file, "%d end\n", frame) >= 0);
  output_close(record_out);
}

// Ask after trace_close and record_close, since a failure while closing counts too.
bool outputs_written() { return !output_failed; }
