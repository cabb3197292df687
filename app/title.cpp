/*
 * Builds the window caption from the current screen, level, level name and undo count, and passes
 * it to SDL only when the text has changed. Names are read from the media folder, cleaned to
 * well-formed text and looked up by level number. Until init_window_title has found a UTF-8
 * locale, captions are reduced to ASCII.
 */
#include "app/title.h"
#include <SDL/SDL.h>
#include <cstdio>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include "app/screen_state.h"
#include "app/settings.h"
#include "game/motion.h"
#include "game/pack.h"
#include "platform/paths.h"
#include "res/archive.h"

char level_names[31][LEVEL_NAME_MAX];

static bool utf8_desktop = false;

void init_window_title() {
  setlocale(LC_CTYPE, "");
  const char* set = nl_langinfo(CODESET);
  utf8_desktop = strcmp(set, "UTF-8") == 0 || strcmp(set, "utf8") == 0;
}

// Length of the UTF-8 character starting at p (within n bytes), 0 when broken.
static int utf8_length(const unsigned char* p, size_t n) {
  int len = p[0] < 0x80 ? 1 : (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3
          : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || (size_t)len > n) return 0;
  for (int i = 1; i < len; i++)
    if ((p[i] & 0xC0) != 0x80) return 0;
  // Lead bytes C0 and C1 could only spell values below 0x80: C1 81 would be a second form of "A"
  // (0x41).
  if (len == 2 && p[0] < 0xC2) return 0;  // overlong
  return len;
}

void clean_name(const char* text, char* out, size_t out_size) {
  size_t n = strlen(text), o = 0;
  const unsigned char* p = (const unsigned char*)text;
  for (size_t i = 0; i < n;) {
    int len = utf8_length(p + i, n - i);
    if (len == 0 || (len == 1 && (p[i] < 0x20 || p[i] == 0x7F))) {
      i++;  // a control character or a broken byte
      continue;
    }
    // Stops before a character that would not fit whole with the final zero: with out_size 4 and o
    // 2, a two-byte character is left out.
    if (o + len >= out_size) break;
    memcpy(out + o, p + i, len);
    o += len;
    i += len;
  }
  out[o] = 0;
}

void read_level_names() {
  memset(level_names, 0, sizeof level_names);
  char path[256];
  if (!join_path(path, media_folder, "level_names.txt")) return;
  FILE* f = fopen(path, "rb");
  if (!f) return;
  char line[1024];
  for (int n = 1; n <= 30 && fgets(line, sizeof line, f);) {
    // Must be worked out before the next line cuts the newline off.
    bool whole = strchr(line, '\n') || feof(f);
    line[strcspn(line, "\r\n")] = 0;
    clean_name(line, level_names[n], LEVEL_NAME_MAX);
    n++;
    // The rest of an overlong line belongs to the same name.
    while (!whole && fgets(line, sizeof line, f)) whole = strchr(line, '\n') || feof(f);
  }
  fclose(f);
}

void window_title(char* out, size_t out_size) {
  if (!screen_is("gra") || current_level < 1 || current_level > level_count) {
    snprintf(out, out_size, "Quindle");
    return;
  }
  const char* dash = utf8_desktop ? " \xE2\x80\x93 " : " - ";  // an en dash
  char name[LEVEL_NAME_MAX];
  size_t n = 0;
  // Each byte of a multi-byte character is 0x80 or more, so the whole character drops out: "Café"
  // becomes "Caf".
  for (const char* c = level_names[current_level]; *c; c++)
    if (utf8_desktop || (unsigned char)*c < 0x80) name[n++] = *c;
  name[n] = 0;
  snprintf(out, out_size, "Quindle%sLevel %d%s%s%s%d move%s", dash, current_level,
           name[0] ? ": " : "", name, dash, undo_count, undo_count == 1 ? "" : "s");
}

// The title last set (the browser's SDL cannot be asked for it).
static char shown_title[160];

// No caption is empty, so the next update_window_title is sure to set it again.
void forget_window_title() { shown_title[0] = 0; }

void update_window_title() {
  char title[sizeof shown_title];
  window_title(title, sizeof title);
  if (strcmp(shown_title, title) == 0) return;
  SDL_WM_SetCaption(title, "Quindle");
  memcpy(shown_title, title, sizeof title);
}
