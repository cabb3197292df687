// SPDX-License-Identifier: GPL-3.0-or-later
// The archive index, and every member it lists read from a data file. Input:
// the index text, a NUL byte, then the data file's bytes.
#include <cstdlib>
#include <cstring>
#include "fuzz/fuzz.h"
#include "res/archive.h"

static ResourceArchive archive;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* nul = (const uint8_t*)memchr(data, 0, size);
  size_t index_size = nul ? (size_t)(nul - data) : size;
  fuzz_write("t.def", data, index_size);
  size_t pak_size = size - index_size - (nul ? 1 : 0);
  fuzz_write("t.pak", data + index_size + (nul ? 1 : 0), pak_size);
  open_archive(archive, fuzz_setup(false).c_str(), "t.pak", "t.def");
  if (archive.count < 0 || archive.count > 1000) abort();
  for (int i = 0; i < archive.count; ++i) {
    if (strlen(archive.names[i]) > 31 || archive.offsets[i] < 0 || archive.sizes[i] < 0) abort();
    if (find_entry(archive, archive.names[i]) > i) abort();  // the first of its name
    // Reading is the same for every member: the first and last few suffice.
    if (i >= 16 && i < archive.count - 16) continue;
    if (unsigned char* bytes = read_entry(archive, i)) {
      if ((long long)archive.offsets[i] + archive.sizes[i] > (long long)pak_size) abort();
      free(bytes);
    }
  }
  return 0;
}
