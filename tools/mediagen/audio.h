// SPDX-License-Identifier: GPL-3.0-or-later
// The game's music and sound effects, made by program: two four-channel
// ProTracker modules with synthesized instruments, and six short waves.
// Each function returns false when a file cannot be written.
#pragma once

bool write_music(const char* out_dir);    // writes out_dir/intro.mod and out_dir/qd_gra.mod
bool write_effects(const char* out_dir);  // writes the six WAVs into out_dir
