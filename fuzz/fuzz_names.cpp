// SPDX-License-Identifier: GPL-3.0-or-later
// level_names.txt through the reader and into the window's title. Input: the
// file. Each name is valid UTF-8 without control or bidirectional-override
// characters, short enough for its buffer; a line affects only its own
// level's name (the same line alone in a file gives the same name); and every
// level's title is valid UTF-8 as well.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include "app/screen_state.h"
#include "app/settings.h"
#include "fuzz/fuzz.h"
#include "game/motion.h"
#include "game/pack.h"
#include "game/title.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(false);
  setenv("LC_ALL", "C.UTF-8", 1);  // the title as a UTF-8 desktop shows it
  init_window_title();
  set_screen("gra");
  level_count = 30;
  return 0;
}

// The code point of the well-formed UTF-8 character at p (within n bytes)
// and its length, or 0 for a broken, overlong or surrogate one.
static int next_code_point(const unsigned char* p, size_t n, unsigned* cp) {
  int len = p[0] < 0x80 ? 1 : p[0] >= 0xC2 && p[0] <= 0xDF ? 2 : (p[0] & 0xF0) == 0xE0 ? 3
          : p[0] >= 0xF0 && p[0] <= 0xF4 ? 4 : 0;
  if (len == 0 || (size_t)len > n) return 0;
  unsigned v = len == 1 ? p[0] : p[0] & (0x7F >> len);
  for (int i = 1; i < len; i++) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = v << 6 | (p[i] & 0x3F);
  }
  static const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < least[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

static bool unwanted(unsigned cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// Valid UTF-8 of wanted characters only, ended within `size` bytes.
static void expect_clean(const char* text, size_t size) {
  size_t n = strnlen(text, size);
  if (n == size) abort();
  const unsigned char* p = (const unsigned char*)text;
  for (size_t i = 0; i < n;) {
    unsigned cp;
    int len = next_code_point(p + i, n - i, &cp);
    if (len == 0 || unwanted(cp)) abort();
    i += (size_t)len;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_write("level_names.txt", data, size);
  read_level_names();
  char names[31][LEVEL_NAME_MAX];
  memcpy(names, level_names, sizeof names);
  for (int level = 1; level <= 30; ++level) {
    expect_clean(names[level], LEVEL_NAME_MAX);
    current_level = level;
    undo_count = level % 3;
    char title[160];
    window_title(title, sizeof title);
    expect_clean(title, sizeof title);
  }
  // Each line alone names the first level as it named its own.
  size_t start = 0;
  for (int level = 1; level <= 30 && start < size; ++level) {
    const uint8_t* nl = (const uint8_t*)memchr(data + start, '\n', size - start);
    size_t end = nl ? (size_t)(nl - data) + 1 : size;
    fuzz_write("level_names.txt", data + start, end - start);
    read_level_names();
    if (strcmp(level_names[1], names[level]) != 0) abort();
    start = end;
  }
  return 0;
}
