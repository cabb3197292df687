// SPDX-License-Identifier: GPL-3.0-or-later
// Who made the game.
#include "app/about.h"

const char* const author_name = "The Quindle Team";
const char* const author_web_address = "quindle.example.org";
