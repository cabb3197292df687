// SPDX-License-Identifier: GPL-3.0-or-later
// What every harness shares: a private folder for the files it writes, SDL's
// dummy drivers with a small display, and writing the input out as a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Sets everything up once (call from LLVMFuzzerInitialize); returns the folder,
// which ends in '/'.
const std::string& fuzz_setup(bool video);
// Writes size bytes as the file `name` of the folder and returns its path.
std::string fuzz_write(const char* name, const uint8_t* data, size_t size);
