// SPDX-License-Identifier: GPL-3.0-or-later
// Who made the game: shown on the credits screen.
#pragma once

extern const char* const author_name;
extern const char* const author_web_address;
