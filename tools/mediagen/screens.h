// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen pictures: loading, intro (front-end background), game
// background with board and buttons, question, stuck, level banner and the end
// pictures. They leave plates where the screens print their texts.
#pragma once
#include <string>

#include "tools/mediagen/profile.h"

// Needs the fonts laid out first (write_fonts): the plates follow the texts.
bool write_backgrounds(const Profile& p, const std::string& dir);

// Where the end picture's strip is drawn the second time (screens/front_layout.h).
int end_strip_x(const Profile& p);
