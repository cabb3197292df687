// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen transitions between layer 0 (the old picture) and layer 1 (the
// new one): cross-fades, slides, colour fades, a zoom, unrolling, interlaced
// lines and venetian blinds, one frame per maluj.
#include "gfx/fade.h"
#include <SDL/SDL_rotozoom.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif
#include "gfx/frames.h"
#include "gfx/video.h"
#include "platform/target.h"
#include "platform/zoom_steps.h"

// A transition of no frames or a blind of no stripes would divide by zero;
// both are taken as 1.
static int frames_of(const class fade& f) { return f.duration < 1 ? 1 : f.duration; }
static int stripes_of(const class fade& f) { return f.distance_a < 1 ? 1 : f.distance_a; }

// Rows for directions 1 and 2, columns for the others.
static int reveal_extent(int direction) { return direction <= 2 ? screen_height : screen_width; }

void fade::set_color(int r_, int g_, int b_) {
  r = r_;
  g = g_;
  b = b_;
}

static bool same_format(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
  return a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
         a->Bmask == b->Bmask && a->Amask == b->Amask;
}

static bool display_unclipped() {
  return screen && screen->w == screen_width && screen->h == screen_height &&
         screen->clip_rect.x == 0 && screen->clip_rect.y == 0 &&
         screen->clip_rect.w == screen->w && screen->clip_rect.h == screen->h;
}

// True when a copy of `from` onto the display at (0, 0) moves the pixel
// values unchanged (same format and size, no alpha, no colour key, no clipping
// but the display's edges), so that its rows may be copied by hand.
static bool copies_plainly(SDL_Surface* from) {
  if (!from || !direct_pixel_paths() || !display_unclipped()) return false;
  const SDL_PixelFormat* a = from->format;
  int bpp = a->BytesPerPixel;
  bool opaque = !(from->flags & SDL_SRCALPHA) || (surface_alpha(from) == SDL_ALPHA_OPAQUE && !a->Amask);
  return (bpp == 2 || bpp == 4) && same_format(a, screen->format) && opaque &&
         !(from->flags & SDL_SRCCOLORKEY) && from->w == screen->w && from->h == screen->h;
}

static Uint8* row_of(SDL_Surface* s, int y) { return (Uint8*)s->pixels + y * s->pitch; }

// Layer 1 becomes one solid colour; a layer that cannot be locked keeps its
// picture, as writing into it then could land anywhere.
static void fill_layer1(int r, int g, int b) {
  SDL_Surface* layer = screen2[1];
  if (!layer) return;
  picture_changed();
  if (!direct_pixel_paths()) {  // the browser: the canvas fills it in one call
    SDL_FillRect(layer, nullptr, SDL_MapRGB(layer->format, (Uint8)r, (Uint8)g, (Uint8)b));
    return;
  }
  Uint32 locks = layer->locked;
  lock_surface(layer);
  if (surface_needs_lock(layer) && (Uint32)layer->locked == locks) return;
  Uint32 pixel = SDL_MapRGB(layer->format, (Uint8)r, (Uint8)g, (Uint8)b);
  // The first row pixel by pixel, the others copies of it: what writing
  // every pixel leaves, at the cost of a fill.
  int w = screen_width < layer->w ? screen_width : layer->w;
  int h = screen_height < layer->h ? screen_height : layer->h;
  for (int x = 0; x < w; ++x) put_pixel(x, 0, pixel, layer);
  for (int y = 1; y < h && w > 0; ++y)
    memcpy(row_of(layer, y), row_of(layer, 0), (size_t)w * layer->format->BytesPerPixel);
  unlock_surface(layer);
}

void fade::start() {
  finished = 0;
  int n = frames_of(*this);
  alpha_step = 255.0f / (float)n;
  counter = 1;
  if (type == 2 || type == 4 || type == 5 || type == 6) {
    step_a = (float)distance_a / (float)n;
    step_b = (float)distance_b / (float)n;
  }
  if (type == 3 || type == 4) fill_layer1(r, g, b);
  if (type == 6) {
    zoom_step_x = (float)((1.0 - zoom_x) / n);
    zoom_step_y = (float)((1.0 - zoom_y) / n);
  }
  if (type == 7 || type == 8) reveal_step = (float)reveal_extent(direction) / (float)n;
  if (type == 9)
    reveal_step = (float)(reveal_extent(direction) / stripes_of(*this)) / (float)n;
}

class fade fade;

void start_cross_fade(int frames) {
  fade.duration = frames;
  fade.type = FADE_CROSS;
  fade.start();
}

void start_interlace(int frames, RevealWay way) {
  fade.duration = frames;
  fade.type = FADE_INTERLACE;
  fade.direction = way;
  fade.start();
}

void start_blinds(int frames, RevealWay way, int stripes) {
  fade.duration = frames;
  fade.type = FADE_BLINDS;
  fade.direction = way;
  fade.distance_a = stripes;
  fade.start();
}

void repeat_transition() { fade.start(); }

static void set_slide(int frames, FadeEffect effect, SlideFrom from, int distance_a,
                      int distance_b) {
  fade.duration = frames;
  fade.type = effect;
  fade.direction = from;
  fade.distance_a = distance_a;
  fade.distance_b = distance_b;
}

void start_slide_in(int frames, SlideFrom from, int distance_a, int distance_b) {
  set_slide(frames, FADE_SLIDE_IN, from, distance_a, distance_b);
  fade.start();
}

void start_colour_slide_in(int frames, int r, int g, int b, SlideFrom from, int distance_a,
                           int distance_b) {
  set_slide(frames, FADE_COLOUR_SLIDE_IN, from, distance_a, distance_b);
  fade.set_color(r, g, b);
  fade.start();
}

void start_zoom_in(int frames, SlideFrom from, int distance_a, int distance_b, double zoom_x,
                   double zoom_y) {
  set_slide(frames, FADE_ZOOM, from, distance_a, distance_b);
  fade.zoom_x = zoom_x;
  fade.zoom_y = zoom_y;
  fade.zoom_alpha = 1;
  fade.start();
}

static int at_most(int v, int limit) { return v < limit ? v : limit; }

// Where the sliding layer's top-left corner goes; false for directions that
// have no slide.
static bool slide_position(const class fade& f, int a, int b, int& x, int& y) {
  int da = f.distance_a - a, db = f.distance_b - b;
  switch (f.direction) {
    case 1: x = 0, y = da; return true;
    case 2: x = 0, y = -da; return true;
    case 3: x = da, y = 0; return true;
    case 4: x = -da, y = 0; return true;
    case 5: x = db, y = da; return true;
    case 6: x = db, y = -da; return true;
    case 7: x = da, y = -db; return true;
    case 8: x = -da, y = -db; return true;
    default: return false;
  }
}

static void set_layer_alpha(SDL_Surface* layer, int alpha, const char* message) {
  if (!layer || SDL_SetAlpha(layer, SDL_SRCALPHA, (Uint8)alpha) < 0) fprintf(stderr, "%s", message);
}

static void draw_slide(const class fade& f, int n, int a, int b) {
  int x, y;
  if (slide_position(f, a, b, x, y)) screen2_screen(n, x, y);
}

static bool blend_directly(SDL_Surface* top, int x, int y, SDL_Surface* base);

// Layer 0, and layer n over it at its slide position (not drawn for a
// direction without one).
static void draw_over_old(const class fade& f, int n, int a, int b) {
  int x = 0, y = 0;
  bool in_place = f.type == 1 || f.type == 3;
  bool slides = in_place || slide_position(f, a, b, x, y);
  if (slides && blend_directly(screen2[n], x, y, screen2[0])) return;
  screen2_screen(0);
  if (in_place)
    screen2_screen(n);
  else if (slides)
    screen2_screen(n, x, y);
}

// Cross-fading by hand. SDL's blits with a per-surface alpha run a plain C
// loop that costs ten layer copies a frame; the same sums done sixteen (eight)
// pixels at a time with the processor's AVX2 registers, where it has them,
// cost two to five, and a plain loop does them elsewhere. The sums are those SDL's blitters make for
// the display formats the game meets: per field d + floor(a (s - d) / 32)
// with a = alpha / 8 for 5-6-5 and 5-5-5 pixels, and d + floor(alpha (s - d)
// / 256) with the top byte set for 8-8-8 pixels; an alpha of 255 copies. They
// are checked against SDL's own blits once per display format, and where they
// differ, or for any other format, SDL draws as before.

struct Fields16 { int shift[3]; Uint16 mask[3]; };

static bool fields16_of(const SDL_PixelFormat* f, Fields16& out) {
  if (f->BytesPerPixel != 2 || f->Amask) return false;
  // SDL's fast 16-bit blenders work on 5-6-5 and 5-5-5 pixels only.
  bool r565 = f->Gmask == 0x07e0 && (f->Rmask | f->Bmask) == 0xf81f;
  bool r555 = f->Gmask == 0x03e0 && (f->Rmask | f->Bmask) == 0x7c1f;
  if (!r565 && !r555) return false;
  Uint32 masks[3] = {f->Rmask, f->Gmask, f->Bmask};
  Uint8 shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
  for (int i = 0; i < 3; ++i) out.shift[i] = shifts[i], out.mask[i] = (Uint16)(masks[i] >> shifts[i]);
  return true;
}

static bool rgb888(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && !f->Amask && f->Gmask == 0xff00 &&
         (f->Rmask | f->Gmask | f->Bmask) == 0xffffff;
}


// Whether the wider registers may be used at all (the tests turn them off to
// check the plain loops, which a processor without them runs).
static bool wide_registers = true;

void use_wide_registers(bool on) { wide_registers = on; }

#if defined(__GNUC__) && defined(__x86_64__)
// The processor's wider registers, where it has them, chosen when the program runs.
static bool has_avx2() {
  static const bool known = __builtin_cpu_supports("avx2");
  return known && wide_registers;
}

template <int SHIFT, int MASK>
__attribute__((target("avx2"))) static inline __m256i blend_field_avx2(__m256i S, __m256i D,
                                                                      __m256i a) {
  __m256i m = _mm256_set1_epi16(MASK);
  __m256i sf = _mm256_and_si256(_mm256_srli_epi16(S, SHIFT), m);
  __m256i df = _mm256_and_si256(_mm256_srli_epi16(D, SHIFT), m);
  __m256i v = _mm256_add_epi16(df, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sf, df), a), 5));
  return _mm256_slli_epi16(_mm256_and_si256(v, m), SHIFT);
}

template <int GREEN_BITS>
__attribute__((target("avx2"))) static int blend_row16_avx2(const Uint16* s, const Uint16* d,
                                                            Uint16* out, int n, int a) {
  const int GREEN_MASK = (1 << GREEN_BITS) - 1;
  __m256i va = _mm256_set1_epi16((short)a);
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    __m256i S = _mm256_loadu_si256((const __m256i*)(s + x));
    __m256i D = _mm256_loadu_si256((const __m256i*)(d + x));
    __m256i v = _mm256_or_si256(blend_field_avx2<0, 31>(S, D, va),
                                blend_field_avx2<5, GREEN_MASK>(S, D, va));
    v = _mm256_or_si256(v, blend_field_avx2<GREEN_BITS + 5, 31>(S, D, va));
    _mm256_storeu_si256((__m256i*)(out + x), v);
  }
  return x;
}
#endif

static void blend_row16(const Uint16* s, const Uint16* d, Uint16* out, int n, int alpha,
                        const Fields16& f) {
  int a = alpha >> 3, x = 0;
#if defined(__GNUC__) && defined(__x86_64__)
  if (has_avx2())
    x = f.mask[1] == 63 ? blend_row16_avx2<6>(s, d, out, n, a) : blend_row16_avx2<5>(s, d, out, n, a);
#endif
  for (; x < n; ++x) {
    Uint16 v = 0;
    for (int i = 0; i < 3; ++i) {
      int sf = (s[x] >> f.shift[i]) & f.mask[i], df = (d[x] >> f.shift[i]) & f.mask[i];
      int r = df + ((a * (sf - df)) >> 5);  // arithmetic shift: the floor
      v |= (Uint16)((r & f.mask[i]) << f.shift[i]);
    }
    out[x] = v;
  }
}

// Per byte d + floor(a (s - d) / 256) is (d (256 - a) + s a) / 256, which
// never leaves 16 bits: two products, a sum and a shift per field.
#if defined(__GNUC__) && defined(__x86_64__)
// Eight 8-8-8 pixels S over D at alpha: va holds alpha, vb 256 - alpha.
__attribute__((target("avx2"))) static inline __m256i blend8_rgb888(__m256i S, __m256i D,
                                                                   __m256i va, __m256i vb) {
  __m256i zero = _mm256_setzero_si256();
  __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(S, zero), va),
                                _mm256_mullo_epi16(_mm256_unpacklo_epi8(D, zero), vb));
  __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(S, zero), va),
                                _mm256_mullo_epi16(_mm256_unpackhi_epi8(D, zero), vb));
  __m256i v = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
  return _mm256_or_si256(v, _mm256_set1_epi32((int)0xff000000));
}

__attribute__((target("avx2"))) static int blend_row32_avx2(const Uint32* s, const Uint32* d,
                                                            Uint32* out, int n, int alpha) {
  __m256i va = _mm256_set1_epi16((short)alpha), vb = _mm256_set1_epi16((short)(256 - alpha));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    __m256i S = _mm256_loadu_si256((const __m256i*)(s + x));
    __m256i D = _mm256_loadu_si256((const __m256i*)(d + x));
    _mm256_storeu_si256((__m256i*)(out + x), blend8_rgb888(S, D, va, vb));
  }
  // The last few pixels as the last eight made again, where writing them
  // changes neither row it reads.
  bool apart = (out + n <= s || s + n <= out) && (out + n <= d || d + n <= out);
  if (x < n && n >= 8 && apart) {
    x = n - 8;
    __m256i S = _mm256_loadu_si256((const __m256i*)(s + x));
    __m256i D = _mm256_loadu_si256((const __m256i*)(d + x));
    _mm256_storeu_si256((__m256i*)(out + x), blend8_rgb888(S, D, va, vb));
    x = n;
  }
  return x;
}

#endif

static void blend_row32(const Uint32* s, const Uint32* d, Uint32* out, int n, int alpha) {
  int x = 0;
#if defined(__GNUC__) && defined(__x86_64__)
  if (has_avx2()) x = blend_row32_avx2(s, d, out, n, alpha);
#endif
  for (; x < n; ++x) {
    Uint32 v = 0xff000000;
    for (int sh = 0; sh < 24; sh += 8) {
      int sf = (s[x] >> sh) & 255, df = (d[x] >> sh) & 255;
      v |= (Uint32)((df + ((alpha * (sf - df)) >> 8)) & 255) << sh;
    }
    out[x] = v;
  }
}

// One row of `n` pixels of `top` over `under` into `out`, as SDL blits a
// surface with the per-surface alpha `alpha` (255: a plain copy).
static void blend_row(const SDL_PixelFormat* f, const Uint8* top, const Uint8* under, Uint8* out,
                      int n, int alpha) {
  if (alpha == SDL_ALPHA_OPAQUE) {
    memmove(out, top, (size_t)n * f->BytesPerPixel);
    return;
  }
  Fields16 f16;
  if (fields16_of(f, f16))
    blend_row16((const Uint16*)top, (const Uint16*)under, (Uint16*)out, n, alpha, f16);
  else
    blend_row32((const Uint32*)top, (const Uint32*)under, (Uint32*)out, n, alpha);
}

// Whether blend_row gives what SDL's blit gives, for every alpha, on a patch
// of varied pixels of this format; asked once per format.
static bool blending_matches_sdl(const SDL_PixelFormat* f) {
  static SDL_PixelFormat checked;
  static bool known = false, matches = false;
  if (known && same_format(&checked, f) && checked.Rshift == f->Rshift) return matches;
  Fields16 f16;
  matches = false;
  if (fields16_of(f, f16) || rgb888(f)) {
    const int N = 64;
    SDL_Surface* top = SDL_CreateRGBSurface(SDL_SWSURFACE, N, N, f->BitsPerPixel, f->Rmask,
                                            f->Gmask, f->Bmask, 0);
    SDL_Surface* under = SDL_CreateRGBSurface(SDL_SWSURFACE, N, N, f->BitsPerPixel, f->Rmask,
                                              f->Gmask, f->Bmask, 0);
    std::vector<Uint8> start, mine((size_t)N * f->BytesPerPixel);
    if (top && under) {
      Uint32 seed = 12345;
      for (SDL_Surface* s : {top, under})
        for (int y = 0; y < N; ++y)
          for (int x = 0; x < N * f->BytesPerPixel; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Corners of the range as well as everything between.
            Uint8 v = (Uint8)(seed >> 16);
            if (y < 4) v = (s == top ? y & 1 : y & 2) ? 0xff : 0;
            row_of(s, y)[x] = v;
          }
      start.assign(row_of(under, 0), row_of(under, 0) + (size_t)N * under->pitch);
      matches = true;
      for (int alpha = 0; alpha < 256 && matches; ++alpha) {
        memcpy(under->pixels, start.data(), start.size());
        SDL_SetAlpha(top, SDL_SRCALPHA, (Uint8)alpha);
        SDL_BlitSurface(top, nullptr, under, nullptr);
        for (int y = 0; y < N && matches; ++y) {
          blend_row(f, row_of(top, y), start.data() + (size_t)y * under->pitch, mine.data(), N,
                    alpha);
          matches = memcmp(mine.data(), row_of(under, y), mine.size()) == 0;
        }
      }
    }
    if (top) SDL_FreeSurface(top);
    if (under) SDL_FreeSurface(under);
  }
  checked = *f;
  known = true;
  return matches;
}

// Draws a picture of the display's format (rows of `pitch` bytes, w x h) at
// (x, y) as SDL blits a surface with the per-surface alpha `alpha`, over
// `base` copied whole to (0, 0) first (or over the display as it is when
// `base` is null), in one pass. False, having drawn nothing, when the display
// cannot be locked.
static bool paste_pixels(const Uint8* pixels, int pitch, int w, int h, int alpha, int x, int y,
                         SDL_Surface* base) {
  display_touched();
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return false;
  const SDL_PixelFormat* f = screen->format;
  // The positions go to SDL as 16-bit rectangle fields.
  x = (Sint16)x, y = (Sint16)y;
  int bpp = f->BytesPerPixel, W = screen->w, H = screen->h;
  int left = x < 0 ? 0 : x, right = x + w < W ? x + w : W;
  int upper = y < 0 ? 0 : y, lower = y + h < H ? y + h : H;
  for (int row = base ? 0 : upper; row < (base ? H : lower); ++row) {
    Uint8* out = row_of(screen, row);
    const Uint8* under = base ? row_of(base, row) : out;
    bool covered = row >= upper && row < lower && left < right;
    if (!covered) {
      if (base) memcpy(out, under, (size_t)W * bpp);
      continue;
    }
    if (base) {
      memcpy(out, under, (size_t)left * bpp);
      memcpy(out + right * bpp, under + right * bpp, (size_t)(W - right) * bpp);
    }
    blend_row(f, pixels + (size_t)(row - y) * pitch + (left - x) * bpp, under + left * bpp,
              out + left * bpp, right - left, alpha);
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  return true;
}

// `top` at (x, y) over `base` (see paste_pixels), or false, having drawn
// nothing, where SDL must draw it instead.
static bool blend_directly(SDL_Surface* top, int x, int y, SDL_Surface* base) {
  if (!top || !direct_pixel_paths() || !display_unclipped() || (base && !copies_plainly(base)))
    return false;
  const SDL_PixelFormat* f = top->format;
  if (!same_format(f, screen->format) || (top->flags & SDL_SRCCOLORKEY)) return false;
  if (f->BytesPerPixel != 2 && f->BytesPerPixel != 4) return false;
  int alpha = top->flags & SDL_SRCALPHA ? surface_alpha(top) : SDL_ALPHA_OPAQUE;
  if (alpha != SDL_ALPHA_OPAQUE && !blending_matches_sdl(f)) return false;
  return paste_pixels((const Uint8*)top->pixels, top->pitch, top->w, top->h, alpha, x, y, base);
}

// The scaled picture of effect 6, made as zoomSurface makes it without
// smoothing, but into a buffer kept from frame to frame: the zoom then costs
// one read per drawn pixel instead of a new surface, a conversion of the
// whole layer and a scaled copy every frame.

// zoomSurface's 32-bit RGBA layout, which it converts other depths into.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
static const Uint32 RGBA_R = 0x000000ff, RGBA_G = 0x0000ff00, RGBA_B = 0x00ff0000,
                    RGBA_A = 0xff000000;
#else
static const Uint32 RGBA_R = 0xff000000, RGBA_G = 0x00ff0000, RGBA_B = 0x0000ff00,
                    RGBA_A = 0x000000ff;
#endif

// The size of layer 1 scaled by (fx, fy), and the source column (row) each
// of its columns (rows) takes, as zoomSurface makes it without smoothing.
static void zoom_maps(const SDL_Surface* src, double fx, double fy, int& w, int& h,
                      std::vector<int>& columns, std::vector<int>& rows) {
  zoomSurfaceSize(src->w, src->h, fx, fy, &w, &h);
  zoom_steps(src->w, w, columns);
  zoom_steps(src->h, h, rows);
}

static int rgba_version = 0;  // raised whenever the table is made anew

// What zoomSurface's conversion of a 16-bit picture into RGBA makes of each
// of the 65536 pixel values, taken from SDL's own blit once per format.
static const Uint32* rgba_of_16bit(SDL_Surface* src) {
  static std::vector<Uint32> table;
  static Uint32 masks[3], flags, key;
  static Uint8 alpha;
  const SDL_PixelFormat* f = src->format;
  // The classic library blits an alpha of 255 as no alpha at all; the one
  // over SDL 2 blends it, rounding some values one step the other way: the
  // table is made with the picture's own flags, as zoomSurface converts it.
  Uint8 want_alpha = src->flags & SDL_SRCALPHA ? surface_alpha(src) : SDL_ALPHA_OPAQUE;
  Uint32 want_flags = src->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA);
  if (!table.empty() && masks[0] == f->Rmask && masks[1] == f->Gmask && masks[2] == f->Bmask &&
      flags == want_flags && key == surface_colorkey(src) && alpha == want_alpha)
    return table.data();
  table.clear();
  ++rgba_version;
  SDL_Surface* all = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 16, f->Rmask, f->Gmask,
                                          f->Bmask, 0);
  SDL_Surface* out =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, RGBA_R, RGBA_G, RGBA_B, RGBA_A);
  if (all && out) {
    for (int v = 0; v < 65536; ++v)
      *(Uint16*)((Uint8*)all->pixels + (v >> 8) * all->pitch + (v & 255) * 2) = (Uint16)v;
    if (want_flags & SDL_SRCCOLORKEY) SDL_SetColorKey(all, SDL_SRCCOLORKEY, surface_colorkey(src));
    if (want_flags & SDL_SRCALPHA) SDL_SetAlpha(all, SDL_SRCALPHA, want_alpha);
    memset(out->pixels, 0, (size_t)out->h * out->pitch);
    if (SDL_BlitSurface(all, nullptr, out, nullptr) == 0) {
      table.resize(65536);
      for (int v = 0; v < 65536; ++v)
        table[v] = *(Uint32*)((Uint8*)out->pixels + (v >> 8) * out->pitch + (v & 255) * 4);
      masks[0] = f->Rmask, masks[1] = f->Gmask, masks[2] = f->Bmask;
      flags = want_flags, key = surface_colorkey(src), alpha = want_alpha;
    }
  }
  if (all) SDL_FreeSurface(all);
  if (out) SDL_FreeSurface(out);
  return table.empty() ? nullptr : table.data();
}

// What SDL draws on the 16-bit display for a scaled pixel that the 16-bit
// value v became, for every v, when that does not depend on what lies
// beneath: SDL blits zoomSurface's RGBA pictures with their alpha channel,
// which for these opaque pixels comes back to a fixed value. Measured with
// SDL's own blit over four backgrounds that set every bit of each colour field
// both ways; null where the result varies with the background.
static bool drawn_unchanged = false;  // every value draws as itself

static const Uint16* drawn_of_16bit(const Uint32* rgba, const SDL_PixelFormat* f) {
  static std::vector<Uint16> table;
  static int version = -1;
  static SDL_PixelFormat display;
  static bool valid = false;
  if (version == rgba_version && same_format(&display, f) && display.Rshift == f->Rshift)
    return valid ? table.data() : nullptr;
  version = rgba_version, display = *f, valid = false;
  table.assign(65536, 0);
  SDL_Surface* from =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, RGBA_R, RGBA_G, RGBA_B, RGBA_A);
  SDL_Surface* onto =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 16, f->Rmask, f->Gmask, f->Bmask, 0);
  if (from && onto) {
    SDL_SetAlpha(from, SDL_SRCALPHA, 255);
    for (int v = 0; v < 65536; ++v) *(Uint32*)(row_of(from, v >> 8) + (v & 255) * 4) = rgba[v];
    valid = true;
    // Each field empty, full and in both alternating bit patterns: any blending
    // with what lies beneath shows between these.
    for (int under : {0, 63, 21, 42}) {
      if (!valid) break;
      Uint32 fields = ((under & (f->Rmask >> f->Rshift)) << f->Rshift) |
                      ((under & (f->Gmask >> f->Gshift)) << f->Gshift) |
                      ((under & (f->Bmask >> f->Bshift)) << f->Bshift);
      SDL_FillRect(onto, nullptr, fields);
      if (SDL_BlitSurface(from, nullptr, onto, nullptr) < 0) valid = false;
      for (int v = 0; v < 65536 && valid; ++v) {
        Uint16 got = *(Uint16*)(row_of(onto, v >> 8) + (v & 255) * 2);
        if (under == 0)
          table[v] = got;
        else
          valid = table[v] == got;
      }
    }
  }
  if (from) SDL_FreeSurface(from);
  if (onto) SDL_FreeSurface(onto);
  drawn_unchanged = valid;
  for (int v = 0; v < 65536 && drawn_unchanged; ++v) drawn_unchanged = table[v] == v;
  return valid ? table.data() : nullptr;
}

// Whether effect 6 also leaves zoomSurface's picture in layer 2. Nothing of
// the game reads layer 2 after the frame, so the game says no, and the zoom
// is then drawn straight from layer 1 without the picture being made.
static bool layer2_kept = true;

void keep_zoomed_layer(bool on) { layer2_kept = on; }

// The kept buffer of the scaled picture; layer 2 is a surface over it.
static Uint8* zoom_pixels = nullptr;
static size_t zoom_capacity = 0;

static bool zoom_directly(SDL_Surface* src, double fx, double fy) {
  int bpp = src->format->BytesPerPixel;
  if ((bpp != 2 && bpp != 4) || src->format->Amask) return false;
  int dw, dh;
  std::vector<int> columns, rows;
  zoom_maps(src, fx, fy, dw, dh, columns, rows);
  const Uint32* table = bpp == 2 ? rgba_of_16bit(src) : nullptr;
  if (bpp == 2 && !table) return false;
  size_t need = (size_t)dw * dh * 4;
  if (need > zoom_capacity) {
    free(zoom_pixels);
    zoom_pixels = (Uint8*)malloc(need);
    zoom_capacity = zoom_pixels ? need : 0;
    if (!zoom_pixels) return true;  // no memory: no scaled picture this frame
  }
  const SDL_PixelFormat* f = src->format;
  screen2[2] = bpp == 4 ? SDL_CreateRGBSurfaceFrom(zoom_pixels, dw, dh, 32, dw * 4, f->Rmask,
                                                   f->Gmask, f->Bmask, f->Amask)
                        : SDL_CreateRGBSurfaceFrom(zoom_pixels, dw, dh, 32, dw * 4, RGBA_R,
                                                   RGBA_G, RGBA_B, RGBA_A);
  if (!screen2[2]) return true;
  SDL_SetAlpha(screen2[2], SDL_SRCALPHA, 255);  // as zoomSurface leaves its pictures
  if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
  for (int y = 0; y < dh; ++y) {
    const Uint8* from = (const Uint8*)src->pixels + rows[y] * src->pitch;
    Uint32* to = (Uint32*)(zoom_pixels + (size_t)y * dw * 4);
    for (int x = 0; x < dw; ++x)
      to[x] = bpp == 4 ? ((const Uint32*)from)[columns[x]] : table[((const Uint16*)from)[columns[x]]];
  }
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
  return true;
}

// Layer 2 becomes layer 1 scaled by (fx, fy); null when it cannot be made.
bool zoom_into_layer2(double fx, double fy) {
  picture_changed();
  if (screen2[2]) SDL_FreeSurface(screen2[2]);
  screen2[2] = nullptr;
  if (!screen2[1]) return false;
  if (!zoom_directly(screen2[1], fx, fy))
    screen2[2] = zoomSurface(screen2[1], fx, fy, SMOOTHING_OFF);
  return screen2[2] != nullptr;
}

void prepare_fades() {
  if (!screen || !screen2[1]) return;
  const SDL_PixelFormat* f = screen->format;
  if (f->BytesPerPixel == 2 || f->BytesPerPixel == 4) blending_matches_sdl(f);
  SDL_Surface* layer = screen2[1];
  if (layer->format->BytesPerPixel != 2 || layer->format->Amask) return;
  const Uint32* rgba = rgba_of_16bit(layer);
  if (rgba && same_format(layer->format, f)) drawn_of_16bit(rgba, f);
}

// The column map as runs of neighbouring source pixels.
struct Run { int at, from, length; };

static void runs_of(const int* columns, int n, std::vector<Run>& runs) {
  runs.clear();
  for (int x = 0; x < n; ++x) {
    if (!runs.empty() && runs.back().from + runs.back().length == columns[x])
      runs.back().length++;
    else
      runs.push_back({x, columns[x], 1});
  }
}

template <typename Pixel>
static void gather(const Uint8* from, Uint8* to, const int* columns, int n) {
  const Pixel* s = (const Pixel*)from;
  Pixel* t = (Pixel*)to;
  for (int i = 0; i < n; ++i) t[i] = s[columns[i]];
}

// The runs of layer 1's row `from` into `to`, 16 bytes at a time: a run's
// last chunk may reach past its end, into the next run's place (written
// next) or the 16 spare bytes after the row. A row that ends within 16 bytes
// of layer 1's last pixel is copied run by run exactly, so nothing is read
// past them.
static void copy_runs(const Uint8* from, bool room_after, Uint8* to, const std::vector<Run>& runs,
                      int bpp) {
  for (const Run& r : runs) {
    const Uint8* s = from + (size_t)r.from * bpp;
    Uint8* o = to + (size_t)r.at * bpp;
    int bytes = r.length * bpp;
    if (!room_after) {
      memcpy(o, s, (size_t)bytes);
      continue;
    }
    memcpy(o, s, 16);
    for (int k = 16; k < bytes; k += 16) memcpy(o + k, s + k, 16);
  }
}

// Where a scaled picture is at least half as wide as layer 1, each 16 bytes
// of a display row (eight 16-bit or four 32-bit pixels) come from the 32
// bytes of layer 1's row at a block's start, and two byte shuffles put them
// in place; down to a quarter of the width, each 8 bytes do. Two blocks side
// by side fill the two halves of the AVX2 registers. The blocks are worked
// out once a frame from the column map.
struct BlockPair {
  int start[2];  // byte offsets in layer 1's row of the two blocks
  Uint8 low[32], high[32];  // the shuffles of the first and second 16 bytes after each
};

#if defined(__GNUC__) && defined(__x86_64__)
// The blocks of `size` bytes (16 or 8) of the column map `columns` (n
// pixels of bpp bytes), in pairs, or false where a block's pixels lie further
// apart than 32 bytes. A last block without a partner is paired with one
// that makes nothing.
static bool blocks_of(const int* columns, int n, int bpp, int size,
                      std::vector<BlockPair>& pairs) {
  pairs.clear();
  int per = size / bpp;
  for (int i = 0, half = 0; i < n; i += per, half ^= 1) {
    if (half == 0) {
      pairs.emplace_back();
      memset(pairs.back().low, 0x80, 32);
      memset(pairs.back().high, 0x80, 32);
      pairs.back().start[1] = columns[i] * bpp;
    }
    BlockPair& p = pairs.back();
    int start = p.start[half] = columns[i] * bpp;
    for (int j = 0; j < per && i + j < n; ++j) {
      int k = columns[i + j] * bpp - start;
      if (k < 0 || k + bpp > 32) return false;
      for (int c = 0; c < bpp; ++c) {
        int byte = k + c, at = half * 16 + j * bpp + c;
        if (byte < 16)
          p.low[at] = (Uint8)byte;
        else
          p.high[at] = (Uint8)(byte - 16);
      }
    }
  }
  return true;
}

#endif

// At 32 bits, where eight neighbouring display pixels come from the 16
// pixels of layer 1 after the first one's, they are picked by two dword
// permutations of those 16, one from each half, and a blend of the two.
struct Gather8 {
  int start;        // byte offset in layer 1's row
  Sint32 index[8];  // of each pixel, 0..7 in its half, every byte's top bit set for the second
};

#if defined(__GNUC__) && defined(__x86_64__)
// The gathers of the column map `columns` (n 32-bit pixels), or false where
// eight pixels lie further apart than 16.
static bool blocks_of(const int* columns, int n, std::vector<Gather8>& gathers) {
  gathers.clear();
  for (int i = 0; i < n; i += 8) {
    Gather8 g;
    g.start = columns[i] * 4;
    for (int j = 0; j < 8; ++j) {
      int k = i + j < n ? columns[i + j] - columns[i] : 0;
      if (k < 0 || k > 15) return false;
      g.index[j] = k < 8 ? k : (Sint32)((Uint32)(k - 8) | 0x80808080u);
    }
    gathers.push_back(g);
  }
  return true;
}

// How far past its row's start a block reads layer 1.
static int reach(const BlockPair& p) { return p.start[1] + 32; }
static int reach(const Gather8& g) { return g.start + 64; }

// The two blocks of a pair from layer 1's row `from`, each in its half (of
// 8-byte blocks, the first 8 bytes of each half). Reads 32 bytes from each
// block's start.
__attribute__((target("avx2"))) static inline __m256i shuffled(const Uint8* from,
                                                              const BlockPair& p) {
  __m256i a = _mm256_loadu_si256((const __m256i*)(from + p.start[0]));
  __m256i b = _mm256_loadu_si256((const __m256i*)(from + p.start[1]));
  __m256i lo = _mm256_permute2x128_si256(a, b, 0x20), hi = _mm256_permute2x128_si256(a, b, 0x31);
  return _mm256_or_si256(_mm256_shuffle_epi8(lo, _mm256_loadu_si256((const __m256i*)p.low)),
                         _mm256_shuffle_epi8(hi, _mm256_loadu_si256((const __m256i*)p.high)));
}

__attribute__((target("avx2"))) static inline __m256i shuffled(const Uint8* from,
                                                              const Gather8& g) {
  __m256i a = _mm256_loadu_si256((const __m256i*)(from + g.start));
  __m256i b = _mm256_loadu_si256((const __m256i*)(from + g.start + 32));
  __m256i index = _mm256_loadu_si256((const __m256i*)g.index);
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(a, index),
                            _mm256_permutevar8x32_epi32(b, index), index);
}

// The blocks of layer 1's row `from` into `to`, 32 bytes a gather or pair
// of blocks (16 a pair of 8-byte ones): the last may write up to 31 bytes
// past the row.
template <typename Block>
__attribute__((target("avx2"))) static void shuffle_blocks(const Uint8* from, Uint8* to,
                                                            const std::vector<Block>& blocks,
                                                            int size) {
  for (const Block& b : blocks) {
    __m256i v = shuffled(from, b);
    if (size == 16) {
      _mm256_storeu_si256((__m256i*)to, v);
    } else {
      v = _mm256_permute4x64_epi64(v, 0x08);  // the two halves' first 8 bytes together
      _mm_storeu_si128((__m128i*)to, _mm256_castsi256_si128(v));
    }
    to += 2 * size;
  }
}

// The same of blocks of 32 bytes of 8-8-8 pixels, blended over `under` at
// `alpha` on the way: what a blend_row of the shuffled row makes, in one
// pass. Reads and writes up to 31 bytes past the row.
template <typename Block>
__attribute__((target("avx2"))) static void shuffle_blend_blocks(
    const Uint8* from, const Uint8* under, Uint8* to, const std::vector<Block>& blocks,
    int alpha) {
  __m256i va = _mm256_set1_epi16((short)alpha), vb = _mm256_set1_epi16((short)(256 - alpha));
  for (const Block& b : blocks) {
    __m256i D = _mm256_loadu_si256((const __m256i*)under);
    _mm256_storeu_si256((__m256i*)to, blend8_rgb888(shuffled(from, b), D, va, vb));
    to += 32, under += 32;
  }
}
#endif

// What a frame of the zoom needs to make its rows: the column map (and the
// same as runs, and as gathers or block pairs where the processor shuffles),
// the alpha and the 16-bit `drawn` table, and a row of scratch.
struct ZoomRows {
  const SDL_PixelFormat* format;
  const int* columns;
  int n;  // pixels a row
  const std::vector<Run>* runs;
  const std::vector<Gather8>* gathers;  // null where they are not used
  const std::vector<BlockPair>* pairs;  // null where they are not used (or gathers are)
  int block_size;
  int alpha;
  const Uint16* drawn;
  Uint8* scratch;
  size_t src_row_bytes;
  const Uint8* pixels_end;  // of layer 1
};

#if defined(__GNUC__) && defined(__x86_64__)
// zoom_row's by blocks of `size` bytes (a pair: twice that).
template <typename Block>
static void zoom_row_by_blocks(const ZoomRows& z, const std::vector<Block>& blocks, int size,
                               const Uint8* from, const Uint8* under, Uint8* out, bool in_place) {
  bool opaque = z.alpha == SDL_ALPHA_OPAQUE;
  if (!opaque && in_place && size == 16) {
    shuffle_blend_blocks(from, under, out, blocks, z.alpha);
    return;
  }
  Uint8* made = opaque && in_place ? out : z.scratch;
  shuffle_blocks(from, made, blocks, size);
  if (made != out) blend_row(z.format, made, under, out, z.n, z.alpha);
}
#endif

// One display row of the scaled picture: the pixels that the column map
// takes of layer 1's row `from`, over `under` at the alpha (or as the 16-bit
// `drawn` table says, opaque), into `out`. Where `room` (bytes that may be
// written past the row and over `under`'s row, drawn over later) is 32 or
// more, the row is made straight in place; otherwise in the scratch row
// first, and copied or blended from there.
static void zoom_row(const ZoomRows& z, const Uint8* from, const Uint8* under, Uint8* out,
                     size_t room) {
  int bpp = z.format->BytesPerPixel, n = z.n;
  if (z.drawn) {
    for (int i = 0; i < n; ++i) ((Uint16*)out)[i] = z.drawn[((const Uint16*)from)[z.columns[i]]];
    return;
  }
  bool opaque = z.alpha == SDL_ALPHA_OPAQUE;
#if defined(__GNUC__) && defined(__x86_64__)
  bool in_place = room >= 32;
  if (z.gathers && from + reach(z.gathers->back()) <= z.pixels_end) {
    zoom_row_by_blocks(z, *z.gathers, 16, from, under, out, in_place);
    return;
  }
  if (z.pairs && from + reach(z.pairs->back()) <= z.pixels_end) {
    zoom_row_by_blocks(z, *z.pairs, z.block_size, from, under, out, in_place);
    return;
  }
#endif
  Uint8* made = opaque && room >= 16 ? out : z.scratch;
  // Runs of a pixel or two (a picture at half its size or less) are cheaper
  // gathered one by one.
  if ((int)z.runs->size() * 4 > n)
    bpp == 2 ? gather<Uint16>(from, made, z.columns, n) : gather<Uint32>(from, made, z.columns, n);
  else
    copy_runs(from, from + z.src_row_bytes + 16 <= z.pixels_end, made, *z.runs, bpp);
  if (made != out) blend_row(z.format, made, under, out, n, z.alpha);
}

// Effect 6 in one pass from layer 1: every display row the scaled picture
// covers takes the layer-1 row that the row map names, its columns by the
// column map, over layer 0's row; the rest is layer 0. That is what SDL draws
// of zoomSurface's picture at (x, y): at 32 bits the picture holds layer 1's
// values and is blended by its alpha; at 16 bits its RGBA pixels are drawn
// opaque, as the `drawn` table says. False, having drawn nothing, where SDL
// must draw the scaled picture instead.
static bool zoom_onto_display(double fx, double fy, int alpha, int x, int y) {
  SDL_Surface* src = screen2[1];
  if (!src || !direct_pixel_paths() || !display_unclipped() || !copies_plainly(screen2[0]))
    return false;
  const SDL_PixelFormat* f = src->format;
  int bpp = f->BytesPerPixel;
  if ((bpp != 2 && bpp != 4) || f->Amask || !same_format(f, screen->format) || SDL_MUSTLOCK(src))
    return false;
  const Uint16* drawn = nullptr;
  if (bpp == 2) {
    const Uint32* rgba = rgba_of_16bit(src);
    drawn = rgba ? drawn_of_16bit(rgba, f) : nullptr;
    if (!drawn) return false;
    if (drawn_unchanged) drawn = nullptr;  // every value draws as itself
    alpha = SDL_ALPHA_OPAQUE;
  } else if (alpha != SDL_ALPHA_OPAQUE && !blending_matches_sdl(f)) {
    return false;
  }
  int dw, dh;
  static std::vector<int> columns, rows;
  zoom_maps(src, fx, fy, dw, dh, columns, rows);
  display_touched();
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return false;
  // The positions go to SDL as 16-bit rectangle fields.
  x = (Sint16)x, y = (Sint16)y;
  int W = screen->w, H = screen->h;
  int left = x < 0 ? 0 : x, right = x + dw < W ? x + dw : W;
  int upper = y < 0 ? 0 : y, lower = y + dh < H ? y + dh : H;
  static std::vector<Run> runs;
  static std::vector<Gather8> gathers;
  static std::vector<BlockPair> pairs;
  static std::vector<Uint8> scratch;
  const int* map = columns.data() + (left - x);
  int n = right - left;
  if (left < right) runs_of(map, n, runs);
  bool gathered = false, shuffles = false;
  int block_size = 16;
#if defined(__GNUC__) && defined(__x86_64__)
  // Long runs (a picture scaled by nearly 1) are copied as they are, unless
  // they are to be blended: shuffled, they are blended on the way.
  bool long_runs = (int)runs.size() * 32 <= n * bpp;
  if (has_avx2() && left < right && !drawn && (!long_runs || alpha != SDL_ALPHA_OPAQUE)) {
    gathered = bpp == 4 && blocks_of(map, n, gathers);
    for (; block_size >= 8 && !gathered && !shuffles; block_size /= 2)
      shuffles = blocks_of(map, n, bpp, block_size, pairs);
    if (shuffles) block_size *= 2;  // the size the loop found
  }
#endif
  scratch.resize((size_t)W * bpp + 32);
  ZoomRows z = {f, map, n, &runs, gathered ? &gathers : nullptr, shuffles ? &pairs : nullptr,
                block_size, alpha, drawn, scratch.data(), (size_t)src->w * bpp, row_of(src, src->h)};
  for (int row = 0; row < H; ++row) {
    Uint8* out = row_of(screen, row);
    const Uint8* under = row_of(screen2[0], row);
    if (row < upper || row >= lower || left >= right) {
      memcpy(out, under, (size_t)W * bpp);
      continue;
    }
    // The row's right part is copied after its picture, and the rows below
    // are drawn later: what the picture writes past its end lands there.
    // Layer 0 has the display's size and format, so as much may be read
    // past its row.
    size_t room = (size_t)(W - right) * bpp + (size_t)(H - 1 - row) * screen->pitch;
    if (screen2[0]->pitch < screen->pitch)
      room = (size_t)(W - right) * bpp + (size_t)(H - 1 - row) * screen2[0]->pitch;
    memcpy(out, under, (size_t)left * bpp);
    zoom_row(z, row_of(src, rows[row - y]), under + left * bpp, out + left * bpp, room);
    memcpy(out + right * bpp, under + right * bpp, (size_t)(W - right) * bpp);
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  return true;
}

static void draw_zoom(const class fade& f, int c, int alpha, int a, int b) {
  double zx = (float)c * f.zoom_step_x, zy = (float)c * f.zoom_step_y;
  if (zx > 1.0 - f.zoom_x) zx = 1.0 - f.zoom_x;
  if (zy > 1.0 - f.zoom_y) zy = 1.0 - f.zoom_y;
  double fx = f.zoom_x + zx, fy = f.zoom_y + zy;
  int x, y;
  bool placed = slide_position(f, a, b, x, y);
  int shown_alpha = f.zoom_alpha == 1 ? alpha : SDL_ALPHA_OPAQUE;
  if (!layer2_kept) {
    if (!placed) {
      screen2_screen(0);
      return;
    }
    if (zoom_onto_display(fx, fy, shown_alpha, x, y)) return;
  }
  // Without memory for the scaled picture the frame shows the old one only.
  if (!zoom_into_layer2(fx, fy)) {
    screen2_screen(0);
    return;
  }
  if (f.zoom_alpha == 1) set_layer_alpha(screen2[2], alpha, "Alpha error: fade::maluj() type6 ");
  if (layer2_kept && placed && zoom_onto_display(fx, fy, shown_alpha, x, y)) return;
  draw_over_old(f, 2, a, b);
}

template <typename Pixel>
static void fill_span(Uint8* row, int from, int to, Uint32 value) {
  Pixel* p = (Pixel*)row;
  for (int x = from; x < to; ++x) p[x] = (Pixel)value;
}

static Uint32 pixel_at(SDL_Surface* s, int x, int y) {
  Uint8* p = row_of(s, y) + x * s->format->BytesPerPixel;
  return s->format->BytesPerPixel == 2 ? *(Uint16*)p : *(Uint32*)p;
}

// The stretched part of effect 7 written directly: every display row (or
// column) beyond the revealed part gets the leading one, which is what the
// row-by-row copies leave behind, at the cost of one copy of the display.
static bool stretch_directly(int direction, int d) {
  int W = screen_width, H = screen_height;
  SDL_Surface* from = screen2[1];
  display_touched();
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return false;
  int bpp = from->format->BytesPerPixel;
  switch (direction) {
    case 1:
      for (int y = d; y < H; ++y) memcpy(row_of(screen, y), row_of(from, d), (size_t)W * bpp);
      break;
    case 2:
      for (int y = 0; y < H - d; ++y)
        memcpy(row_of(screen, y), row_of(from, H - d), (size_t)W * bpp);
      break;
    case 3:
    case 4: {
      int lead = direction == 3 ? d : W - d;
      int left = direction == 3 ? d : 0, right = direction == 3 ? W : W - d;
      for (int y = 0; y < H; ++y) {
        Uint32 v = pixel_at(from, lead, y);
        if (bpp == 2)
          fill_span<Uint16>(row_of(screen, y), left, right, v);
        else
          fill_span<Uint32>(row_of(screen, y), left, right, v);
      }
      break;
    }
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  return true;
}

// Effect 7: the revealed part in place, its leading row or column stretched
// over the rest. The copies overlap, so the last one over each display row
// decides it: that is always the leading row (column) itself.
static void draw_unroll(int direction, int d) {
  int W = screen_width, H = screen_height;
  if (direction < 1 || direction > 4) return;
  switch (direction) {
    case 1: screen2_screen(1, 0, 0, 0, 0, W, d); break;
    case 2: screen2_screen(1, 0, H - d, 0, H - d, W, H); break;
    case 3: screen2_screen(1, 0, 0, 0, 0, d, H); break;
    case 4: screen2_screen(1, W - d, 0, W - d, 0, W, H); break;
  }
  int D = direction <= 2 ? H : W;
  if (d <= 0 || d > D) return;  // nothing to stretch: the copies would draw nothing
  if (d < D && copies_plainly(screen2[1]) && stretch_directly(direction, d)) return;
  switch (direction) {
    case 1:
      for (int r = d; r < H; ++r) screen2_screen(1, 0, r, 0, d, W, d);
      break;
    case 2:
      for (int r = 0; r <= H - d; ++r) screen2_screen(1, 0, r, 0, H - d, W, H - d);
      break;
    case 3:
      for (int r = d; r < W; ++r) screen2_screen(1, r, 0, d, 0, d, H);
      break;
    case 4:
      for (int r = 0; r <= W - d; ++r) screen2_screen(1, r, 0, W - d, 0, W - d, H);
      break;
  }
}

// Effect 8: every second row (or column) from both ends.
static void draw_interlace(int direction, int d, int s) {
  int W = screen_width, H = screen_height;
  if (direction == 1) {
    for (int r = d - s; r < d + 2; r += 2) {
      screen2_screen(1, 0, r, 0, r, W, 1);
      screen2_screen(1, 0, H - r - 1, 0, H - r - 1, W, 1);
    }
  } else if (direction == 3) {
    for (int r = d - s; r < d + 2; r += 2) {
      screen2_screen(1, r, 0, r, 0, 1, H);
      screen2_screen(1, W - r - 1, 0, W - r - 1, 0, 1, H);
    }
  }
}

// Effect 9: each stripe opens by d rows (or columns) from its own edge.
static void draw_blinds(int direction, int stripes, int S, int d) {
  int W = screen_width, H = screen_height;
  if (d <= 0) return;  // nothing opened yet: every stripe is empty
  for (int i = 0; i <= stripes; ++i) {
    switch (direction) {
      case 1: screen2_screen(1, 0, i * S, 0, i * S, W, d); break;
      case 2:
        if (i < stripes) screen2_screen(1, 0, H - i * S - d, 0, H - i * S - d, W, d);
        break;
      case 3: screen2_screen(1, i * S, 0, i * S, 0, d, H); break;
      case 4: screen2_screen(1, W - i * S - d, 0, W - i * S - d, 0, d, H); break;
      default: return;
    }
  }
}

void fade::maluj() {
  if (finished != 1) {
    int c = counter;
    float fc = (float)c;
    int alpha = at_most((int)(fc * alpha_step), 255);
    int a = at_most((int)(fc * step_a), distance_a);
    int b = at_most((int)(fc * step_b), distance_b);
    switch (type) {
      case 1:
      case 3:
        set_layer_alpha(screen2[1], alpha, "Alpha error: fade::maluj() type1");
        draw_over_old(*this, 1, a, b);
        break;
      case 2:
      case 4:
        set_layer_alpha(screen2[1], alpha, "Alpha error: fade::maluj() type2 or type4");
        draw_over_old(*this, 1, a, b);
        break;
      case 5: draw_slide(*this, 1, a, b); break;
      case 6: draw_zoom(*this, c, alpha, a, b); break;
      case 7: draw_unroll(direction, at_most((int)(fc * reveal_step), reveal_extent(direction)));
        break;
      case 8: {
        int d = (int)(fc * reveal_step);
        if (d % 2 != 0) d -= 1;
        draw_interlace(direction, at_most(d, reveal_extent(direction)), (int)reveal_step);
        break;
      }
      case 9: {
        int S = reveal_extent(direction) / stripes_of(*this);
        draw_blinds(direction, stripes_of(*this), S, at_most((int)(fc * reveal_step), S));
        break;
      }
      default: break;
    }
  }
  if (counter > frames_of(*this))
    finished = 1;
  else
    ++counter;
}
