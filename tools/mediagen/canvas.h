// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing helpers of the media generator: 32-bit canvases, colours, gradients,
// coverage masks with blur and dilation, and box-filter downsampling.
#pragma once
#include <SDL/SDL.h>
#include <vector>

struct Rgb {
  float r, g, b;
};
Rgb rgb(int r, int g, int b);
Rgb mix(Rgb a, Rgb b, float t);
Rgb scale_rgb(Rgb a, float f);

// An opaque picture in memory, linear floats are not needed: 8-bit sRGB is what
// the game shows, and the pictures are small.
struct Canvas {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  Canvas() = default;
  Canvas(int w_, int h_, Rgb fill) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
  Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
  const Rgb& at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Coverage values 0..1, the same size as the canvas they are laid over.
struct Mask {
  int w = 0, h = 0;
  std::vector<float> a;
  Mask() = default;
  Mask(int w_, int h_) : w(w_), h(h_), a(size_t(w_) * h_, 0.0f) {}
  float& at(int x, int y) { return a[size_t(y) * w + x]; }
  float get(int x, int y) const {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : a[size_t(y) * w + x];
  }
};

// Canvas <-> SDL surface (32-bit, no alpha), so SDL_gfx can draw on canvases.
SDL_Surface* to_surface(const Canvas& c);
Canvas from_surface(SDL_Surface* s);
SDL_Surface* new_surface(int w, int h);

void blend(Canvas& c, int x, int y, Rgb col, float a);
void fill_rect(Canvas& c, int x, int y, int w, int h, Rgb col, float a = 1.0f);
void vgradient(Canvas& c, int x, int y, int w, int h, Rgb top, Rgb bottom);
// Paint col through the mask placed at (ox, oy), with overall opacity a.
void paint(Canvas& c, const Mask& m, int ox, int oy, Rgb col, float a = 1.0f);
// Same, colour from top to bottom of the mask's own height.
void paint_gradient(Canvas& c, const Mask& m, int ox, int oy, Rgb top, Rgb bottom,
                    float a = 1.0f);

Mask blur(const Mask& m, int radius);    // box blur, run twice (near Gaussian)
Mask dilate(const Mask& m, int radius);  // max over a disc
Mask shifted(const Mask& m, int dx, int dy);
Mask grow(const Mask& m, int pad);       // same content, pad pixels of margin around

// Anti-aliased shape masks drawn by supersampling.
Mask rounded_rect_mask(int w, int h, float x0, float y0, float x1, float y1, float r);
Mask disc_mask(int w, int h, float cx, float cy, float r);
Mask polygon_mask(int w, int h, const float* xs, const float* ys, int n);
void add_mask(Mask& into, const Mask& m, float k = 1.0f);  // into = max(into, k*m)
void cut_mask(Mask& into, const Mask& m);                   // into *= 1 - m

// A soft round dot, anti-aliased by its distance to the edge (for the many
// small sparks, where a full mask each would be wasteful).
void dot(Canvas& c, float cx, float cy, float r, Rgb col, float a);
// Part of a canvas, and putting it back: small shapes are drawn on a crop.
Canvas crop(const Canvas& c, int x, int y, int w, int h);
void paste(Canvas& c, const Canvas& part, int x, int y);

Canvas downsample(const Canvas& c, int k);
Mask downsample(const Mask& m, int k);
