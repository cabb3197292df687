#include "game/title.h"
#include <SDL/SDL.h>
#include <cerrno>
#include <cstdio>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include "app/screen_state.h"
#include "app/settings.h"
#include "game/motion.h"
#include "game/pack.h"
#include "gfx/video.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "res/archive.h"

char level_names[31][LEVEL_NAME_MAX];

static bool utf8_desktop = false;

void init_window_title() {
  setlocale(LC_CTYPE, "");
  const char* set = nl_langinfo(CODESET);
  utf8_desktop = strcmp(set, "UTF-8") == 0 || strcmp(set, "utf8") == 0;
}

// The code point of the well-formed UTF-8 character at p (within n bytes) and
// its length; 0 for a broken one: a stray or missing continuation byte, an
// overlong form, a surrogate, or beyond U+10FFFF (lead bytes F5 to FF).
static int utf8_decode(const unsigned char* p, size_t n, unsigned* cp) {
  int len = p[0] < 0x80 ? 1 : p[0] >= 0xC2 && p[0] <= 0xDF ? 2 : (p[0] & 0xF0) == 0xE0 ? 3
          : p[0] >= 0xF0 && p[0] <= 0xF4 ? 4 : 0;
  if (len == 0 || (size_t)len > n) return 0;
  unsigned v = len == 1 ? p[0] : p[0] & (0x7Fu >> len);
  for (int i = 1; i < len; i++) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = v << 6 | (p[i] & 0x3Fu);
  }
  static const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < least[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

// Characters no title may carry: the C0 and C1 controls and DEL, and the
// bidirectional embeddings, overrides and isolates, which reorder the text
// after them (the rest of the title too).
static bool left_out(unsigned cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

void clean_name(const char* text, size_t n, char* out, size_t out_size) {
  size_t o = 0;
  const unsigned char* p = (const unsigned char*)text;
  for (size_t i = 0; i < n;) {
    unsigned cp = 0;
    int len = utf8_decode(p + i, n - i, &cp);
    if (len == 0 || left_out(cp)) {
      i += len ? len : 1;  // a broken byte, or a character left out whole
      continue;
    }
    if (o + len >= out_size) break;
    memcpy(out + o, p + i, len);
    o += len;
    i += len;
  }
  out[o] = 0;
}

void clean_name(const char* text, char* out, size_t out_size) {
  clean_name(text, strlen(text), out, out_size);
}

// One line of f without its line break, its first `size` bytes kept (NUL bytes
// too: they are characters of this line, not its end); false at the end of
// the file.
static bool read_line(FILE* f, char* line, size_t size, size_t* length) {
  size_t n = 0;
  int c = getc(f);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = getc(f))
    if (n < size) line[n++] = (char)c;
  if (n > 0 && line[n - 1] == '\r') n--;
  *length = n;
  return true;
}

void read_level_names() {
  memset(level_names, 0, sizeof level_names);
  char path[256];
  if (!join_path(path, media_folder, "level_names.txt")) return;
  const char* why = nullptr;
  FILE* f = open_regular(path, &why);  // a named pipe would block start-up
  if (!f) {
    if (why && errno != ENOENT) fprintf(stderr, "Couldn't read %s: %s\n", path, why);
    return;
  }
  char line[1024];
  size_t length;
  for (int n = 1; n <= 30 && read_line(f, line, sizeof line, &length); n++)
    clean_name(line, length, level_names[n], LEVEL_NAME_MAX);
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
  for (const char* c = level_names[current_level]; *c; c++)
    if (utf8_desktop || (unsigned char)*c < 0x80) name[n++] = *c;
  name[n] = 0;
  snprintf(out, out_size, "Quindle%sLevel %d%s%s%s%d move%s", dash, current_level,
           name[0] ? ": " : "", name, dash, undo_count, undo_count == 1 ? "" : "s");
}

// The title last set (the browser's SDL cannot be asked for it), and on
// which opening of the video mode.
static char shown_title[160];
static int shown_on_opening;

void forget_window_title() { shown_title[0] = 0; }

void update_window_title() {
  if (shown_on_opening != video_openings) forget_window_title();  // it set its own caption
  shown_on_opening = video_openings;
  char title[sizeof shown_title];
  window_title(title, sizeof title);
  if (strcmp(shown_title, title) == 0) return;
  SDL_WM_SetCaption(title, "Quindle");
  memcpy(shown_title, title, sizeof title);
}
