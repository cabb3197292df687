// SPDX-License-Identifier: GPL-3.0-or-later
// Blits between surfaces of one pixel format, by hand. SDL 1.2 spends more on
// each call and each row than on the pixels of a small picture, and its copy
// of a whole picture runs well behind memcpy; the game draws a full-screen
// picture and a few hundred glyphs, cells and particles a frame. The keyed and
// blended copies follow the sums of SDL's own blitters for these cases, and
// are checked against SDL's blits once per pixel format: where they differ, or
// for anything else, SDL draws.
#include "gfx/blit.h"
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include "gfx/frames.h"
#include "gfx/video.h"
#include "platform/target.h"

namespace {

enum Kind { BY_SDL, COPY, KEYED, BLENDED };

bool same_format(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
  return a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
         a->Bmask == b->Bmask && a->Amask == b->Amask;
}

Kind kind_of(SDL_Surface* from, SDL_Surface* onto) {
  if (!from || !onto || from == onto || !direct_pixel_paths()) return BY_SDL;
  const SDL_PixelFormat* f = from->format;
  if ((f->BytesPerPixel != 2 && f->BytesPerPixel != 4) || !same_format(f, onto->format))
    return BY_SDL;
  // Run-length pictures have no plain pixels; hardware ones are SDL's to draw.
  if ((from->flags | onto->flags) & (SDL_HWSURFACE | SDL_RLEACCEL | SDL_RLEACCELOK)) return BY_SDL;
  if (surface_offset(from) || surface_offset(onto) || from->locked || onto->locked) return BY_SDL;
  bool keyed = from->flags & SDL_SRCCOLORKEY;
  // A per-surface alpha of 255 blits as none; a per-pixel alpha is SDL's.
  bool alpha = (from->flags & SDL_SRCALPHA) && (surface_alpha(from) != SDL_ALPHA_OPAQUE || f->Amask);
  if (f->Amask) return keyed || (from->flags & SDL_SRCALPHA) ? BY_SDL : COPY;
  if (!alpha) return keyed ? KEYED : COPY;
  return keyed ? BLENDED : BY_SDL;
}

// SDL's clipping: the part within the source picture, then what of it lands
// inside the destination's clip rectangle. `to` moves with what is cut off
// the part's left and top.
bool clip(SDL_Surface* from, const SDL_Rect* part, SDL_Surface* onto, SDL_Rect& to, int& sx,
          int& sy, int& w, int& h) {
  sx = 0, sy = 0, w = from->w, h = from->h;
  if (part) {
    sx = part->x, sy = part->y, w = part->w, h = part->h;
    if (sx < 0) w += sx, to.x = (Sint16)(to.x - sx), sx = 0;
    if (sy < 0) h += sy, to.y = (Sint16)(to.y - sy), sy = 0;
    if (w > from->w - sx) w = from->w - sx;
    if (h > from->h - sy) h = from->h - sy;
  }
  const SDL_Rect& c = onto->clip_rect;
  int cut = c.x - to.x;
  if (cut > 0) w -= cut, to.x = (Sint16)(to.x + cut), sx += cut;
  cut = to.x + w - c.x - c.w;
  if (cut > 0) w -= cut;
  cut = c.y - to.y;
  if (cut > 0) h -= cut, to.y = (Sint16)(to.y + cut), sy += cut;
  cut = to.y + h - c.y - c.h;
  if (cut > 0) h -= cut;
  return w > 0 && h > 0;
}

Uint32 read_pixel(const Uint8* p, int bpp) { return bpp == 2 ? *(const Uint16*)p : *(const Uint32*)p; }

void write_pixel(Uint8* p, int bpp, Uint32 v) {
  if (bpp == 2)
    *(Uint16*)p = (Uint16)v;
  else
    *(Uint32*)p = v;
}

// One colour field widened to 8 bits as SDL widens it (shifted up, not
// replicated).
inline unsigned field(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss) {
  return ((pixel & mask) >> shift) << loss;
}

// A keyed pixel as SDL stores it: at 16 bits the value itself, at 32 bits
// its colour fields only (the spare byte comes out empty).
inline Uint32 keyed_value(Uint32 s, const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 2 ? s : s & (f->Rmask | f->Gmask | f->Bmask);
}

// The ways SDL 1.2 libraries blend a keyed picture: the classic library
// widens a field by shifting it up and divides by 256; the compatibility
// library over SDL 2 widens it by repeating its top bits and divides by 255,
// in one of two sums by the pixel format. Which one this library uses is
// found by asking it (matches_sdl).
enum Sums { CLASSIC_SUMS, SDL2_SUMS, SDL2_SPLIT_SUMS };
Sums blend_sums = CLASSIC_SUMS;

// A field widened as SDL 2 widens it: 5 bits abcde become abcdeabc.
inline int widened(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss) {
  int v = (int)((pixel & mask) >> shift);
  return loss ? (v << loss) | (v >> (8 - 2 * loss)) : v;
}

// A pixel `s` over `d` at alpha `a`, packed back by cutting each field's low
// bits. Classic: per field d + ((s - d) a + 255) / 256 in unsigned 32-bit sums
// (the carries reach the spare byte of 32-bit pixels, as in SDL's own sums).
// SDL 2: d + (s - d) a / 255 in signed sums, the quotient cut toward zero, or
// s a / 255 + d (255 - a) / 255; the spare byte left empty.
inline Uint32 blended_value(Uint32 s, Uint32 d, unsigned a, const SDL_PixelFormat* f) {
  const Uint32 masks[3] = {f->Rmask, f->Gmask, f->Bmask};
  const Uint8 shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
  const Uint8 losses[3] = {f->Rloss, f->Gloss, f->Bloss};
  Uint32 out = 0;
  for (int i = 0; i < 3; ++i) {
    unsigned v;
    if (blend_sums == CLASSIC_SUMS) {
      unsigned sf = field(s, masks[i], shifts[i], losses[i]);
      unsigned df = field(d, masks[i], shifts[i], losses[i]);
      v = (((sf - df) * a + 255) >> 8) + df;
    } else {
      int sf = widened(s, masks[i], shifts[i], losses[i]);
      int df = widened(d, masks[i], shifts[i], losses[i]);
      int A = (int)a;
      v = (unsigned)(blend_sums == SDL2_SUMS ? df + (sf - df) * A / 255
                                             : sf * A / 255 + df * (255 - A) / 255);
    }
    out |= (v >> losses[i]) << shifts[i];
  }
  return f->BytesPerPixel == 2 ? (Uint16)out : out;
}

// The keyed copy of a row several pixels at a time, without a branch per
// pixel (glyph edges would mispredict them); returns how many it copied.
int keyed_run(const Uint8* s, Uint8* d, int w, int bpp, Uint32 key, const SDL_PixelFormat* f) {
  int x = 0;
#ifdef __SSE2__
  if (bpp == 2) {
    __m128i k = _mm_set1_epi16((short)key);
    for (; x + 8 <= w; x += 8) {
      __m128i S = _mm_loadu_si128((const __m128i*)(s + 2 * x));
      __m128i D = _mm_loadu_si128((const __m128i*)(d + 2 * x));
      __m128i m = _mm_cmpeq_epi16(S, k);
      _mm_storeu_si128((__m128i*)(d + 2 * x), _mm_or_si128(_mm_and_si128(m, D), _mm_andnot_si128(m, S)));
    }
  } else {
    __m128i k = _mm_set1_epi32((int)key);
    __m128i keep = _mm_set1_epi32((int)(f->Rmask | f->Gmask | f->Bmask));
    for (; x + 4 <= w; x += 4) {
      __m128i S = _mm_loadu_si128((const __m128i*)(s + 4 * x));
      __m128i D = _mm_loadu_si128((const __m128i*)(d + 4 * x));
      __m128i m = _mm_cmpeq_epi32(S, k);
      __m128i v = _mm_andnot_si128(m, _mm_and_si128(S, keep));
      _mm_storeu_si128((__m128i*)(d + 4 * x), _mm_or_si128(_mm_and_si128(m, D), v));
    }
  }
#else
  (void)s, (void)d, (void)w, (void)bpp, (void)key, (void)f;
#endif
  return x;
}

void draw_rows(Kind kind, SDL_Surface* from, int sx, int sy, SDL_Surface* onto, int dx, int dy,
               int w, int h) {
  const SDL_PixelFormat* f = from->format;
  int bpp = f->BytesPerPixel;
  Uint32 key = surface_colorkey(from);
  unsigned alpha = surface_alpha(from);
  if (kind == BLENDED && alpha == 0) return;  // SDL draws nothing at all
  for (int y = 0; y < h; ++y) {
    const Uint8* s = (const Uint8*)from->pixels + (sy + y) * from->pitch + sx * bpp;
    Uint8* d = (Uint8*)onto->pixels + (dy + y) * onto->pitch + dx * bpp;
    if (kind == COPY) {
      memcpy(d, s, (size_t)w * bpp);
      continue;
    }
    int x = kind == KEYED ? keyed_run(s, d, w, bpp, key, f) : 0;
    s += x * bpp, d += x * bpp;
    for (; x < w; ++x, s += bpp, d += bpp) {
      Uint32 v = read_pixel(s, bpp);
      if (v == key) continue;
      write_pixel(d, bpp, kind == KEYED ? keyed_value(v, f)
                                        : blended_value(v, read_pixel(d, bpp), alpha, f));
    }
  }
}

// The sums above against SDL's own blits, for this format: varied pixels,
// some of them the key, at every alpha. Asked once per format.
bool matches_sdl(const SDL_PixelFormat* f) {
  static SDL_PixelFormat checked;
  static bool known = false, matches = false;
  if (known && same_format(&checked, f) && checked.Rshift == f->Rshift &&
      checked.Bshift == f->Bshift)
    return matches;
  known = true, checked = *f, matches = false;
  const int W = 64, H = 8;
  SDL_Surface* top = SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, f->BitsPerPixel, f->Rmask, f->Gmask,
                                          f->Bmask, 0);
  SDL_Surface* ref = SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, f->BitsPerPixel, f->Rmask, f->Gmask,
                                          f->Bmask, 0);
  SDL_Surface* mine = SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, f->BitsPerPixel, f->Rmask,
                                           f->Gmask, f->Bmask, 0);
  if (top && ref && mine && !SDL_MUSTLOCK(top) && !SDL_MUSTLOCK(ref)) {
    int bpp = f->BytesPerPixel;
    Uint32 seed = 2024, key = 0;
    std::vector<Uint8> under((size_t)H * ref->pitch);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        seed = seed * 1664525u + 1013904223u;
        Uint32 v = seed ^ (seed >> 15);
        // The corners of every field as well as everything between.
        if (y == 0) v = x & 1 ? 0xffffffffu : 0;
        if (y == 1) v = x & 1 ? 0 : 0xffffffffu;
        if (x == 3 && y == 2) key = v;
        write_pixel((Uint8*)top->pixels + y * top->pitch + x * bpp, bpp, v);
        seed = seed * 1664525u + 1013904223u;
        write_pixel(&under[(size_t)y * ref->pitch + x * bpp], bpp, seed ^ (seed >> 11));
      }
    key = bpp == 2 ? key & 0xffff : key;
    for (int x = 0; x < W; x += 5) write_pixel((Uint8*)top->pixels + 4 * top->pitch + x * bpp, bpp, key);
    SDL_SetColorKey(top, SDL_SRCCOLORKEY, key);
    for (Sums sums : {CLASSIC_SUMS, SDL2_SUMS, SDL2_SPLIT_SUMS}) {
      blend_sums = sums;
      matches = true;
      for (int alpha = 0; alpha <= 256 && matches; ++alpha) {
        // 256 stands for no alpha at all: a keyed copy.
        SDL_SetAlpha(top, alpha < 256 ? SDL_SRCALPHA : 0, (Uint8)(alpha < 256 ? alpha : 255));
        Kind kind = kind_of(top, ref);
        memcpy(ref->pixels, under.data(), under.size());
        memcpy(mine->pixels, under.data(), under.size());
        if (kind == BY_SDL || SDL_BlitSurface(top, nullptr, ref, nullptr) < 0) {
          matches = false;
          break;
        }
        draw_rows(kind, top, 0, 0, mine, 0, 0, W, H);
        matches = memcmp(ref->pixels, mine->pixels, under.size()) == 0;
      }
      if (matches) break;
    }
  }
  if (top) SDL_FreeSurface(top);
  if (ref) SDL_FreeSurface(ref);
  if (mine) SDL_FreeSurface(mine);
  return matches;
}

}  // namespace

bool prepare_blits(const SDL_PixelFormat* format) {
  return format && direct_pixel_paths() &&
         (format->BytesPerPixel == 2 || format->BytesPerPixel == 4) && matches_sdl(format);
}

int blit_surface(SDL_Surface* from, SDL_Rect* part, SDL_Surface* onto, SDL_Rect* to) {
  // Refused as the classic library refuses it; the one over SDL 2 crashes.
  if (!from || !onto) {
    SDL_SetError("SDL_UpperBlit: passed a NULL surface");
    return -1;
  }
  // The display is read, or a picture other than the display written.
  if (from == screen) display_touched();
  if (onto != screen) picture_changed();
  Kind kind = kind_of(from, onto);
  if (kind == BY_SDL || (kind != COPY && !matches_sdl(from->format))) {
    if (onto == screen) display_touched();
    return SDL_BlitSurface(from, part, onto, to);
  }
  SDL_Rect where = {0, 0, 0, 0};
  if (to) where.x = to->x, where.y = to->y;
  int sx, sy, w, h;
  bool drawn = clip(from, part, onto, where, sx, sy, w, h);
  if (!drawn || (kind == BLENDED && surface_alpha(from) == 0)) {
    // SDL reports an empty rectangle for a blit clipped away, and for an
    // invisible one the place it would have drawn.
    if (!drawn) w = h = 0;
    if (to) *to = {where.x, where.y, (Uint16)w, (Uint16)h};
    return 0;
  }
  if (onto == screen && hold_blit(from, sx, sy, w, h, where.x, where.y)) {
    if (to) *to = {where.x, where.y, (Uint16)w, (Uint16)h};
    return 0;
  }
  bool lock_from = SDL_MUSTLOCK(from), lock_onto = SDL_MUSTLOCK(onto);
  if (lock_onto && SDL_LockSurface(onto) < 0) return -1;
  if (lock_from && SDL_LockSurface(from) < 0) {
    if (lock_onto) SDL_UnlockSurface(onto);
    return -1;
  }
  draw_rows(kind, from, sx, sy, onto, where.x, where.y, w, h);
  if (lock_from) SDL_UnlockSurface(from);
  if (lock_onto) SDL_UnlockSurface(onto);
  if (to) *to = {where.x, where.y, (Uint16)w, (Uint16)h};
  return 0;
}
