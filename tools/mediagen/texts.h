// SPDX-License-Identifier: GPL-3.0-or-later
// Texts the game prints that the pictures and fonts are fitted to.
#pragma once

// The two rule pages of the help screen, exactly as the game prints them.
extern const char* const help_page1;
extern const char* const help_page2;
