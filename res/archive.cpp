// SPDX-License-Identifier: GPL-3.0-or-later
// Resource archives: a plain-text index of (name, offset, size) entries closed
// by "end", and a data file the members are read from on demand.
#include "res/archive.h"
#include <SDL/SDL.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/files.h"
#include "platform/paths.h"

ResourceArchive graphics_archive, sound_archive;
char media_folder[256];

static const int MAX_ENTRIES = 1000;
static const int NAME_MAX_LEN = 31;

// One white-space-free word, at most NAME_MAX_LEN characters kept; returns its
// full length (0 at the end of the file), so a longer word can be refused.
static int read_word(FILE* f, char out[32]) {
  int c;
  do c = fgetc(f);
  while (c != EOF && isspace(c));
  int len = 0;
  while (c != EOF && !isspace(c)) {
    if (len < NAME_MAX_LEN) out[len] = (char)c;
    ++len;
    c = fgetc(f);
  }
  out[len < NAME_MAX_LEN ? len : NAME_MAX_LEN] = 0;
  return len;
}

void open_archive(ResourceArchive& archive, const char* folder, const char* data_name,
                  const char* index_name) {
  join_path(archive.data_path, folder, data_name);
  join_path(archive.index_path, folder, index_name);
  FILE* f = archive.index_path[0] ? open_regular(archive.index_path) : nullptr;
  if (!f) {
    fprintf(stderr, "Couldn't load %s\n", archive.index_path);
    exit(1);  // the game cannot start without its pictures and sounds
  }
  int i = 0;
  while (i < MAX_ENTRIES) {
    char* name = archive.names[i];
    int len = read_word(f, name);
    int offset = 0, size = 0;
    ScanResult a = scan_int(f, &offset), b = scan_int(f, &size);
    if (len == 0) {
      // The index ended without its marker: the slot stays empty.
      archive.offsets[i] = archive.sizes[i] = 0;
      ++i;
      continue;
    }
    if (strcmp(name, "end") == 0) break;
    if (len > NAME_MAX_LEN) {
      fprintf(stderr, "Name too long in %s: %s...\n", archive.index_path, name);
      name[0] = 0;
      continue;
    }
    if (a == SCAN_RANGE || b == SCAN_RANGE) {
      fprintf(stderr, "Bad entry in %s: %s: number out of range\n", archive.index_path, name);
      name[0] = 0;
      continue;
    }
    if (a != SCAN_OK || b != SCAN_OK || offset < 0 || size < 0) {
      fprintf(stderr, "Bad entry in %s: %s %d %d\n", archive.index_path, name, offset, size);
      name[0] = 0;
      continue;
    }
    archive.offsets[i] = offset;
    archive.sizes[i] = size;
    ++i;
  }
  archive.count = i;
  fclose(f);
}

int find_entry(const ResourceArchive& archive, const char* name) {
  for (int i = 0; i < archive.count; ++i)
    if (strcmp(archive.names[i], name) == 0) return i;
  return -1;
}

unsigned char* read_entry(const ResourceArchive& archive, int index) {
  if (index < 0 || index >= archive.count) {
    SDL_SetError("no member %d in %s", index, archive.index_path);
    return nullptr;
  }
  const char* why = nullptr;
  FILE* f = open_regular(archive.data_path, &why);
  if (!f) {
    SDL_SetError("%s", why);
    return nullptr;
  }
  int32_t size = archive.sizes[index];
  // The size is checked against the data file before anything is allocated, so
  // an index entry larger than the file never costs its size in memory.
  long long length = file_length(f);
  if (length < 0 || (long long)archive.offsets[index] + size > length ||
      fseek(f, archive.offsets[index], SEEK_SET) != 0) {
    fclose(f);
    SDL_SetError("%s is too short for %s", archive.data_path, archive.names[index]);
    return nullptr;
  }
  // One byte more than asked, so that an empty member still gets a buffer.
  unsigned char* bytes = (unsigned char*)malloc((size_t)size + 1);
  if (!bytes) exit(2);
  size_t got = fread(bytes, 1, (size_t)size, f);
  fclose(f);
  if (got != (size_t)size) {
    free(bytes);
    SDL_SetError("%s is too short for %s", archive.data_path, archive.names[index]);
    return nullptr;
  }
  return bytes;
}
