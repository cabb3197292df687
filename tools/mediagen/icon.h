// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon for the desktop's menus: a corner of the board, the
// piece on its start cell beside a number, an arrow and the goal, drawn once
// large and reduced to each size of the hicolor icon theme.
#pragma once
#include <string>

// Writes DIR/SIZExSIZE/apps/NAME.png for each size; false when one fails.
bool write_icons(const std::string& dir, const std::string& name);
// Writes the web page's icons DIR/icon-32.png (the favicon), icon-192.png and
// icon-512.png (the installed app's); false when one fails.
bool write_web_icons(const std::string& dir);
