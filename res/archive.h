// SPDX-License-Identifier: GPL-3.0-or-later
// Resource archives: a text index (name offset size ... end) and a data file.
#pragma once
#include <cstdint>

struct ResourceArchive {
  char data_path[256];
  char index_path[256];
  char names[1000][32];
  int32_t offsets[1000];
  int32_t sizes[1000];
  int32_t count;
};
extern ResourceArchive graphics_archive, sound_archive;

// Where the archives, the loose media and the game's data files lie: the
// program folder + "media/", or --media; ends in '/'.
extern char media_folder[256];

// Reads the index; a missing index ends the program.
void open_archive(ResourceArchive& archive, const char* folder, const char* data_name,
                  const char* index_name);
// Index of the member, or -1 when the index does not list it.
int find_entry(const ResourceArchive& archive, const char* name);
// New buffer of sizes[index] bytes (caller frees with free()), or nullptr when the
// data file cannot be opened or is too short. Allocation failure ends the program (2).
unsigned char* read_entry(const ResourceArchive& archive, int index);
