// SPDX-License-Identifier: GPL-3.0-or-later
// The device profile a media folder is made for, and the screen layouts that
// follow from it.
#pragma once
#include <string>
#include "game/ingame_layout.h"

struct Profile {
  std::string name;
  int scheme = 4, scale = 2, w = 480, h = 640;
  // A short screen is no taller than the board; a tall one is 600 high.
  bool short_screen() const { return h == 240 * scale; }
  bool tall() const { return h == 600; }
  int board_x() const { return board_origin_for(h); }
  int board_y() const { return board_origin_for(h); }
  int cell() const { return 24 * scale; }
  // Where the questions print "YES" and "NO".
  int yes_x() const { return question_yes_x(h, scale); }
  int no_x() const { return yes_x() + question_no_offset(scale); }
};

// "4 2 480 640" or a profile name listed in the profiles file; false with a
// message when neither fits.
bool resolve_profile(const std::string& config, const std::string& profiles_path, Profile* out);
