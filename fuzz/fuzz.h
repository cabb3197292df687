// SPDX-License-Identifier: GPL-3.0-or-later
// What the harnesses share: a private folder for the files they write, SDL's
// dummy drivers with a small display, writing the input out as a file, and
// the steps that two harnesses take alike.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Sets everything up once (call from LLVMFuzzerInitialize); returns the folder,
// which ends in '/'.
const std::string& fuzz_setup(bool video);
// Writes size bytes as the file `name` of the folder and returns its path.
std::string fuzz_write(const char* name, const uint8_t* data, size_t size);
// Picture bytes through the sprite loader, as a loose file and as the only
// member of an archive, each drawn whole, by frames, in parts, partly off the
// display and blended onto the display open.
void fuzz_pictures(const uint8_t* data, size_t size);
// The level file from the first 3000 bytes (its thirty levels) into the level
// table; returns how many bytes it took.
size_t fuzz_read_levels(const uint8_t* data, size_t size);
// Aborts unless the piece stands on the board and the 11th row and column are empty.
void fuzz_expect_on_board();
