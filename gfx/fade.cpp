// Full-screen transitions between layer 0 (the old picture) and layer 1 (the
// new one): cross-fades, slides, colour fades, a zoom, unrolling, interlaced
// lines and venetian blinds, one frame per maluj.
#include "gfx/fade.h"
#include <SDL/SDL_rotozoom.h>
#include <cstdio>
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

// Layer 2 becomes layer 1 scaled by (fx, fy); null when it cannot be made.
static void zoom_layer1(double fx, double fy) {
  if (screen2[2]) SDL_FreeSurface(screen2[2]);
  screen2[2] = screen2[1] ? zoomSurface(screen2[1], fx, fy, SMOOTHING_OFF) : nullptr;
}

static void draw_zoom(const class fade& f, int c, int alpha, int a, int b) {
  double zx = (float)c * f.zoom_step_x, zy = (float)c * f.zoom_step_y;
  if (zx > 1.0 - f.zoom_x) zx = 1.0 - f.zoom_x;
  if (zy > 1.0 - f.zoom_y) zy = 1.0 - f.zoom_y;
  screen2_screen(0);
  zoom_layer1(f.zoom_x + zx, f.zoom_y + zy);
  if (!screen2[2]) return;  // no memory for the scaled picture: the old one shows
  if (f.zoom_alpha == 1) set_layer_alpha(screen2[2], alpha, "Alpha error: fade::maluj() type6 ");
  draw_slide(f, 2, a, b);
}

// Effect 7: the revealed part in place, its leading row or column stretched
// over the rest.
static void draw_unroll(int direction, int d) {
  int W = screen_width, H = screen_height;
  switch (direction) {
    case 1:
      screen2_screen(1, 0, 0, 0, 0, W, d);
      for (int r = d; r < H; ++r) screen2_screen(1, 0, r, 0, d, W, d);
      break;
    case 2:
      screen2_screen(1, 0, H - d, 0, H - d, W, H);
      for (int r = 0; r <= H - d; ++r) screen2_screen(1, 0, r, 0, H - d, W, H - d);
      break;
    case 3:
      screen2_screen(1, 0, 0, 0, 0, d, H);
      for (int r = d; r < W; ++r) screen2_screen(1, r, 0, d, 0, d, H);
      break;
    case 4:
      screen2_screen(1, W - d, 0, W - d, 0, W, H);
      for (int r = 0; r <= W - d; ++r) screen2_screen(1, r, 0, W - d, 0, W - d, H);
      break;
    default: break;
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
