// SPDX-License-Identifier: GPL-3.0-or-later
// Builds input scripts for whole-program runs: "FRAME VERB [ARGS]" lines.
#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "game/rules.h"
#include "tests/support/program.h"

class Script {
 public:
  Script& line(int frame, const std::string& what) {
    text_ += std::to_string(frame) + " " + what + "\n";
    return *this;
  }
  // A key going down in `frame` and up in the next.
  Script& tap_key(int frame, const char* name) {
    line(frame, std::string("key ") + name);
    return line(frame + 1, std::string("keyup ") + name);
  }
  // The stylus touching (x, y) in `frame` and lifting in the next.
  Script& tap_point(int frame, int x, int y) {
    std::string at = std::to_string(x) + " " + std::to_string(y);
    line(frame, "press " + at);
    return line(frame + 1, "release " + at);
  }
  Script& end(int frame) { return line(frame, "end"); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Selects main-menu entry `entry` with the down key from "New game" and chooses it;
// returns the frame in which it is chosen.
inline int choose_menu_entry(Script& s, int frame, int entry) {
  for (int i = 0; i < entry; i++, frame += 4) s.tap_key(frame, "down");
  s.tap_key(frame, "return");
  return frame;
}

// SDL's name of the arrow key that moves in `direction`.
inline const char* arrow_key_name(int direction) {
  switch (direction) {
    case DIR_RIGHT: return "right";
    case DIR_LEFT: return "left";
    case DIR_DOWN: return "down";
    default: return "up";
  }
}

// The trace line of a frame, or nullptr.
inline const TraceLine* at_frame(const std::vector<TraceLine>& trace, int frame) {
  for (const TraceLine& t : trace)
    if (t.frame == frame) return &t;
  return nullptr;
}

// First and last frame of a run of (screen, phase); {-1, -1} when it never shows.
// The run searched is the first one that starts at or after `from`.
struct Span {
  int first = -1, last = -1;
  int length() const { return first < 0 ? 0 : last - first + 1; }
};
inline Span phase_span(const std::vector<TraceLine>& trace, const std::string& screen,
                       const std::string& phase, int from = 0) {
  Span s;
  for (const TraceLine& t : trace) {
    if (t.frame < from) continue;
    bool match = t.screen == screen && t.phase == phase;
    if (match && s.first < 0) s.first = t.frame;
    if (match) s.last = t.frame;
    if (!match && s.first >= 0) break;
  }
  return s;
}

// A media folder made by the generator for another device profile, copied as TempMedia.
class ProfileMedia {
 public:
  explicit ProfileMedia(const char* profile) {
    char tmpl[] = "/tmp/quindle-gen-XXXXXX";
    scratch_ = mkdtemp(tmpl) ? tmpl : "";
    std::string cmd = std::string(QUINDLE_SUPPORT_BUILD_DIR) + "/tools/mediagen --config \"" +
                      profile + "\" --content " + QUINDLE_SOURCE_DIR + "/content --out " +
                      scratch_ + "/media > /dev/null";
    generated_ = !scratch_.empty() && std::system(cmd.c_str()) == 0;
    media_ = std::make_unique<TempMedia>(scratch_.c_str());
  }
  ~ProfileMedia() {
    if (!scratch_.empty()) generated_ = std::system(("rm -rf " + scratch_).c_str()) == 0;
  }
  bool generated() const { return generated_; }
  TempMedia& media() { return *media_; }

 private:
  std::string scratch_;
  bool generated_ = false;
  std::unique_ptr<TempMedia> media_;
};
