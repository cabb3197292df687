// SPDX-License-Identifier: GPL-3.0-or-later
// Sprites: a picture converted once to the display's format, drawn whole, by
// frame of a sheet or in parts, at its position truncated to whole pixels.
#include "gfx/sprite.h"
#include <SDL/SDL_image.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "gfx/blit.h"
#include "gfx/frames.h"
#include "gfx/video.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/target.h"
#include "res/archive.h"

sprite::~sprite() {
  if (surface) SDL_FreeSurface(surface);
}

namespace {

// Pictures larger than this are refused before decoding: beyond any display the
// game opens, and a bound on what a malformed header makes the decoder allocate.
// SDL 1.2 makes no surface 16384 or more pixels wide.
const int MAX_SIDE = 16383;
const long long MAX_PIXELS = 8192LL * 8192;
const size_t MAX_FILE = 1u << 30;

unsigned le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

const char* size_problem(long long w, long long h) {
  if (w < 1 || h < 1) return "picture has no size";
  if (w > MAX_SIDE || h > MAX_SIDE || w * h > MAX_PIXELS) return "picture too large";
  return nullptr;
}

// A BMP header as SDL_image reads it: sizes, a bit count it decodes, a palette
// that fits 8 bits and, uncompressed, every row present in the file.
const char* bmp_problem(const unsigned char* d, size_t n) {
  if (n < 26) return "BMP header cut short";
  uint32_t offset = le32(d + 10), info = le32(d + 14);
  long long w, h;
  unsigned bits, compression = 0;
  uint32_t colours = 0;
  if (info == 12) {
    w = le16(d + 18), h = le16(d + 20), bits = le16(d + 24);
  } else {
    if (info < 40 || n < 54) return "BMP header cut short";
    w = (int32_t)le32(d + 18), h = (int32_t)le32(d + 22), bits = le16(d + 28);
    compression = le32(d + 30), colours = le32(d + 46);
  }
  if (h < 0) h = -h;  // rows stored top to bottom
  if (const char* why = size_problem(w, h)) return why;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return "BMP bit count not 1, 4, 8, 16, 24 or 32";
  bool rle = compression == 1 || compression == 2;
  if (compression > 3 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
      (compression == 3 && bits != 16 && bits != 32))
    return "BMP compression not one its bit count allows";
  if (bits <= 8 && colours > (1u << bits)) return "BMP palette larger than its bit count";
  if (offset > n) return "BMP pixels lie past the end of the file";
  long long row = (w * bits + 31) / 32 * 4;
  if (!rle && row * h > (long long)(n - offset)) return "BMP pixels cut short";
  return nullptr;
}

// A JPEG's size from its frame header, walking the markers as libjpeg does.
const char* jpeg_problem(const unsigned char* d, size_t n) {
  size_t pos = 2;
  for (;;) {
    while (pos < n && d[pos] != 0xFF) ++pos;  // libjpeg skips stray bytes too
    while (pos < n && d[pos] == 0xFF) ++pos;
    if (pos >= n) return "JPEG without a frame header";
    unsigned marker = d[pos++];
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD9 || marker == 0xDA) return "JPEG without a frame header";
    if (n - pos < 2) return "JPEG without a frame header";
    unsigned len = (d[pos] << 8) | d[pos + 1];
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                 marker != 0xCC;
    if (frame) {
      if (len < 8 || n - pos < 7) return "JPEG frame header cut short";
      return size_problem((d[pos + 5] << 8) | d[pos + 6], (d[pos + 3] << 8) | d[pos + 4]);
    }
    if (len < 2) return "JPEG marker length below 2";
    pos += len;
  }
}

// Whether SDL can use a decoded surface: SDL_image hands back surfaces from
// malformed headers (an 8-bit one without a palette, a negative height) that
// crash SDL's converter or blitter.
const char* surface_problem(const SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (!f || !s->pixels) return "decoded picture has no pixels";
  if (const char* why = size_problem(s->w, s->h)) return why;
  int bits = f->BitsPerPixel, bytes = f->BytesPerPixel;
  int expected = bits == 8 ? 1 : bits == 15 || bits == 16 ? 2 : bits == 24 ? 3 : bits == 32 ? 4 : 0;
  if (!expected || bytes != expected) return "decoded picture has an unusable pixel format";
  if ((bits == 8) != (f->palette != nullptr) ||
      (f->palette && (!f->palette->colors || f->palette->ncolors < 1 || f->palette->ncolors > 256)))
    return "decoded picture's palette does not match its pixel format";
  if (s->pitch < (long long)s->w * bytes) return "decoded picture's rows are too short";
  return nullptr;
}

// Decodes n bytes of a JPEG or BMP picture (the two kinds the game's media
// use; SDL_image's other decoders are never handed a file). Null, with SDL's
// error text set, when the picture cannot be used.
SDL_Surface* decode_bytes(const unsigned char* d, size_t n) {
  bool bmp = n >= 2 && d[0] == 'B' && d[1] == 'M';
  bool jpeg = n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
  const char* why = bmp ? bmp_problem(d, n) : jpeg ? jpeg_problem(d, n) : "not a JPEG or BMP picture";
  SDL_Surface* picture = nullptr;
  if (!why) {
    // By the check above its first bytes lead SDL_image to its BMP or JPEG decoder.
    picture = IMG_Load_RW(SDL_RWFromConstMem(d, (int)n), 1);
    if (!picture) return nullptr;
    why = surface_problem(picture);
  }
  if (why) {
    if (picture) SDL_FreeSurface(picture);
    SDL_SetError("%s", why);
    return nullptr;
  }
  return picture;
}

// The picture from the graphics archive, or the loose file when the archive
// lists nothing; null with SDL's error text set when it cannot be had.
SDL_Surface* decode_picture(const char* path, const char* name) {
  if (graphics_archive.count == 0) {
    std::vector<unsigned char> bytes;
    const char* why = nullptr;
    if (!read_regular(path, MAX_FILE, bytes, &why)) {
      SDL_SetError("%s", why);
      return nullptr;
    }
    return decode_bytes(bytes.data(), bytes.size());
  }
  int index = find_entry(graphics_archive, name);
  if (index < 0) {
    SDL_SetError("%s is not in the archive", name);
    return nullptr;
  }
  unsigned char* bytes = read_entry(graphics_archive, index);
  if (!bytes) return nullptr;
  SDL_Surface* picture = decode_bytes(bytes, (size_t)graphics_archive.sizes[index]);
  free(bytes);
  return picture;
}

}  // namespace

int sprite::Load(const char* dir, const char* name, int colorkey) {
  char path[256];
  SDL_Surface* picture = nullptr;
  if (join_path(path, dir, name))
    picture = decode_picture(path, name);
  else
    SDL_SetError("path too long");
  if (!picture) {
    fprintf(stderr, "Couldn't load %s: %s\n", name, SDL_GetError());
    return -1;
  }
  picture_changed();
  if (surface) SDL_FreeSurface(surface);
  surface = convert_picture(picture, colorkey == 1);
  SDL_FreeSurface(picture);
  if (!surface) {
    fprintf(stderr, "Couldn't convert image: %s\n", SDL_GetError());
    return -1;
  }
  image_w = surface->w;
  image_h = surface->h;
  frame_w = (float)image_w;
  frame_h = (float)image_h;
  return 0;
}

// Toward zero to whole pixels; far-off values are held to what an int holds.
static int whole(float v) {
  if (!(v > (float)INT_MIN)) return INT_MIN;
  if (v >= (float)INT_MAX) return INT_MAX;
  return (int)v;
}

static SDL_Rect at(float x, float y) {
  SDL_Rect r = {(Sint16)whole(x), (Sint16)whole(y), 0, 0};
  return r;
}

void sprite::Blit() {
  SDL_Rect to = at(x, y);
  if (blit_surface(surface, nullptr, screen, &to) < 0)
    fprintf(stderr, "Blit error: sprite::Blit()\n");
}

void sprite::ChooseBlit(int number) {
  if (number < 0) return;
  // A frame wider than the picture (or of no width) leaves no frame to draw.
  float per_row_f = (float)image_w / frame_w;
  if (!(per_row_f >= 1.0f)) return;
  int per_row = per_row_f < (float)INT_MAX ? (int)per_row_f : INT_MAX;
  int row = number / per_row, column = number % per_row;
  SDL_Rect from = {(Sint16)whole((float)column * frame_w), (Sint16)whole((float)row * frame_h),
                   (Uint16)whole(frame_w), (Uint16)whole(frame_h)};
  SDL_Rect to = at(x, y);
  if (blit_surface(surface, &from, screen, &to) < 0)
    fprintf(stderr, "Blit error: sprite::ChooseBlit(int number)\n");
}

void sprite::BlitPart(int x_, int y_, int x1, int y1) {
  SDL_Rect from = {(Sint16)x_, (Sint16)y_, (Uint16)x1, (Uint16)y1};
  SDL_Rect to = at(x, y);
  if (blit_surface(surface, &from, screen, &to) < 0)
    fprintf(stderr, "Blit error: sprite::BlitPart(int x, int y, int x1, int y1)\n");
}

void sprite::Alpha(int value) {
  // Uint8 keeps value modulo 256, negative values included.
  if (!surface || SDL_SetAlpha(surface, SDL_SRCALPHA, (Uint8)value) < 0)
    fprintf(stderr, "Alpha error: sprite::Alpha(int value)");
}
