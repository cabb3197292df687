// SPDX-License-Identifier: GPL-3.0-or-later
// The device profile a media folder is made for, and the screen layouts that
// follow from it.
#pragma once
#include <string>

struct Profile {
  std::string name;
  int scheme = 4, scale = 2, w = 480, h = 640;
  // A short screen is no taller than the board; a tall one is 600 high.
  bool short_screen() const { return h == 240 * scale; }
  bool tall() const { return h == 600; }
  int board_x() const { return tall() ? 60 : 0; }
  int board_y() const { return tall() ? 60 : 0; }
  int cell() const { return 24 * scale; }
  // Where the questions print "YES" ("NO" stands 64 x scale further right).
  int yes_x() const { return (h == 600 ? 155 : h == 220 ? 82 : 72) * scale; }
  // The left edge of the options' labels.
  int options_x() const { return (tall() ? 80 : 36) * scale; }
};

// "4 2 480 640" or a profile name listed in the profiles file; false with a
// message when neither fits.
bool resolve_profile(const std::string& config, const std::string& profiles_path, Profile* out);
