// Full-screen transitions between layer 0 (the old picture) and layer 1 (the
// new one): cross-fades, slides, colour fades, a zoom, unrolling, interlaced
// lines and venetian blinds, one frame per maluj.
#include "gfx/fade.h"
#include <SDL/SDL_rotozoom.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "gfx/video.h"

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

static bool needs_lock(SDL_Surface* s) {
  return s->offset != 0 || (s->flags & (SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RLEACCEL));
}

// Layer 1 becomes one solid colour; a layer that cannot be locked keeps its
// picture, as writing into it then could land anywhere.
static void fill_layer1(int r, int g, int b) {
  SDL_Surface* layer = screen2[1];
  if (!layer) return;
  Uint32 locks = layer->locked;
  lock_surface(layer);
  if (needs_lock(layer) && layer->locked == locks) return;
  Uint32 pixel = SDL_MapRGB(layer->format, (Uint8)r, (Uint8)g, (Uint8)b);
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) put_pixel(x, y, pixel, layer);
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

// Which source column (or row) each column (row) of the scaled picture
// takes, asked of zoomSurface itself on a strip of n pixels holding their
// own indexes, so the mapping is zoomSurface's to the last pixel.
static bool zoom_map(int n, double factor, bool across, std::vector<int>& map) {
  SDL_Surface* strip = SDL_CreateRGBSurface(SDL_SWSURFACE, across ? n : 1, across ? 1 : n, 32,
                                            RGBA_R, RGBA_G, RGBA_B, RGBA_A);
  if (!strip) return false;
  for (int i = 0; i < n; ++i)
    *(Uint32*)((Uint8*)strip->pixels + (across ? i * 4 : i * strip->pitch)) = (Uint32)i;
  SDL_Surface* z = zoomSurface(strip, across ? factor : 1.0, across ? 1.0 : factor, SMOOTHING_OFF);
  SDL_FreeSurface(strip);
  if (!z) return false;
  int m = across ? z->w : z->h;
  map.resize(m);
  bool ok = true;
  for (int i = 0; i < m; ++i) {
    Uint32 v = *(Uint32*)((Uint8*)z->pixels + (across ? i * 4 : i * z->pitch));
    ok = ok && v < (Uint32)n;
    map[i] = (int)(v < (Uint32)n ? v : 0);
  }
  SDL_FreeSurface(z);
  return ok;
}

// What zoomSurface's conversion of a 16-bit picture into RGBA makes of each
// of the 65536 pixel values, taken from SDL's own blit once per format.
static const Uint32* rgba_of_16bit(SDL_Surface* src) {
  static std::vector<Uint32> table;
  static Uint32 masks[3], flags, key;
  static Uint8 alpha;
  const SDL_PixelFormat* f = src->format;
  Uint32 want_flags = src->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY);
  if (!table.empty() && masks[0] == f->Rmask && masks[1] == f->Gmask && masks[2] == f->Bmask &&
      flags == want_flags && key == f->colorkey && alpha == f->alpha)
    return table.data();
  table.clear();
  SDL_Surface* all = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 16, f->Rmask, f->Gmask,
                                          f->Bmask, 0);
  SDL_Surface* out =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 32, RGBA_R, RGBA_G, RGBA_B, RGBA_A);
  if (all && out) {
    for (int v = 0; v < 65536; ++v)
      *(Uint16*)((Uint8*)all->pixels + (v >> 8) * all->pitch + (v & 255) * 2) = (Uint16)v;
    if (want_flags & SDL_SRCCOLORKEY) SDL_SetColorKey(all, SDL_SRCCOLORKEY, f->colorkey);
    if (want_flags & SDL_SRCALPHA) SDL_SetAlpha(all, SDL_SRCALPHA, f->alpha);
    memset(out->pixels, 0, (size_t)out->h * out->pitch);
    if (SDL_BlitSurface(all, nullptr, out, nullptr) == 0) {
      table.resize(65536);
      for (int v = 0; v < 65536; ++v)
        table[v] = *(Uint32*)((Uint8*)out->pixels + (v >> 8) * out->pitch + (v & 255) * 4);
      masks[0] = f->Rmask, masks[1] = f->Gmask, masks[2] = f->Bmask;
      flags = want_flags, key = f->colorkey, alpha = f->alpha;
    }
  }
  if (all) SDL_FreeSurface(all);
  if (out) SDL_FreeSurface(out);
  return table.empty() ? nullptr : table.data();
}

// The kept buffer of the scaled picture; layer 2 is a surface over it.
static Uint8* zoom_pixels = nullptr;
static size_t zoom_capacity = 0;

static bool zoom_directly(SDL_Surface* src, double fx, double fy) {
  int bpp = src->format->BytesPerPixel;
  if ((bpp != 2 && bpp != 4) || src->format->Amask) return false;
  int dw, dh;
  zoomSurfaceSize(src->w, src->h, fx, fy, &dw, &dh);
  std::vector<int> columns, rows;
  if (!zoom_map(src->w, fx, true, columns) || !zoom_map(src->h, fy, false, rows)) return false;
  if ((int)columns.size() != dw || (int)rows.size() != dh) return false;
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
    if (bpp == 4)
      for (int x = 0; x < dw; ++x) to[x] = ((const Uint32*)from)[columns[x]];
    else
      for (int x = 0; x < dw; ++x) to[x] = table[((const Uint16*)from)[columns[x]]];
  }
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
  return true;
}

// Layer 2 becomes layer 1 scaled by (fx, fy); null when it cannot be made.
bool zoom_into_layer2(double fx, double fy) {
  if (screen2[2]) SDL_FreeSurface(screen2[2]);
  screen2[2] = nullptr;
  if (!screen2[1]) return false;
  if (!zoom_directly(screen2[1], fx, fy))
    screen2[2] = zoomSurface(screen2[1], fx, fy, SMOOTHING_OFF);
  return screen2[2] != nullptr;
}

static void draw_zoom(const class fade& f, int c, int alpha, int a, int b) {
  double zx = (float)c * f.zoom_step_x, zy = (float)c * f.zoom_step_y;
  if (zx > 1.0 - f.zoom_x) zx = 1.0 - f.zoom_x;
  if (zy > 1.0 - f.zoom_y) zy = 1.0 - f.zoom_y;
  screen2_screen(0);
  // Without memory for the scaled picture the frame shows the old one only.
  if (!zoom_into_layer2(f.zoom_x + zx, f.zoom_y + zy)) return;
  if (f.zoom_alpha == 1) set_layer_alpha(screen2[2], alpha, "Alpha error: fade::maluj() type6 ");
  draw_slide(f, 2, a, b);
}

// True when a copy of layer 1 onto the display moves the pixel values
// unchanged (same format, no alpha, no colour key, no clipping but the
// display's edges), so that rows may be copied by hand with the same result.
static bool layer1_copies_plainly() {
  SDL_Surface* from = screen2[1];
  if (!from || !screen) return false;
  const SDL_PixelFormat *a = from->format, *b = screen->format;
  int bpp = a->BytesPerPixel;
  bool opaque = !(from->flags & SDL_SRCALPHA) || (a->alpha == SDL_ALPHA_OPAQUE && !a->Amask);
  return (bpp == 2 || bpp == 4) && b->BytesPerPixel == bpp && a->Rmask == b->Rmask &&
         a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask && opaque &&
         !(from->flags & SDL_SRCCOLORKEY) && from->w == screen_width &&
         from->h == screen_height && screen->w == screen_width && screen->h == screen_height &&
         screen->clip_rect.x == 0 && screen->clip_rect.y == 0 &&
         screen->clip_rect.w == screen->w && screen->clip_rect.h == screen->h;
}

static Uint8* row_of(SDL_Surface* s, int y) { return (Uint8*)s->pixels + y * s->pitch; }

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
  if (d < D && layer1_copies_plainly() && stretch_directly(direction, d)) return;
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
        screen2_screen(0);
        set_layer_alpha(screen2[1], alpha, "Alpha error: fade::maluj() type1");
        screen2_screen(1);
        break;
      case 2:
      case 4:
        screen2_screen(0);
        set_layer_alpha(screen2[1], alpha, "Alpha error: fade::maluj() type2 or type4");
        draw_slide(*this, 1, a, b);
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
