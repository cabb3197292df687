// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing helpers of the media generator. Shapes are drawn with SDL_gfx on a
// four-times larger surface and averaged down, which gives clean anti-aliased
// edges for filled shapes too.
#include "tools/mediagen/canvas.h"

#include <SDL/SDL_gfxPrimitives.h>

#include <algorithm>
#include <cmath>

// Keeps pictures as unrounded float colours on a 0..255 scale and shapes as separate coverage
// masks, joining the two only when colour is painted. shape_mask has SDL_gfx draw a shape on a
// temporary surface and averages it into a mask, which blur, dilate, shifted and grow turn into
// new masks, while add_mask and cut_mask change their first argument in place. Painting through a
// mask, filling, gradients and dots all end in blend, which clips to the canvas and caps opacity.
// Colours are clamped and rounded to bytes only in to_surface.
Rgb rgb(int r, int g, int b) { return Rgb{float(r), float(g), float(b)}; }
// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate past them.
Rgb mix(Rgb a, Rgb b, float t) {
  return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale_rgb(Rgb a, float f) { return Rgb{a.r * f, a.g * f, a.b * f}; }

// Clamps before the cast, because an out-of-range value would not fit a byte: -3 becomes 0, 300
// becomes 255, and 254.6 rounds to 255.
static Uint8 clamp8(float v) {
  return Uint8(std::lround(std::min(255.0f, std::max(0.0f, v))));
}

// Red sits in the lowest byte, the layout that the shifts in to_surface, from_surface and
// shape_mask rely on. The result is null on failure, and the caller frees it with SDL_FreeSurface.
SDL_Surface* new_surface(int w, int h) {
  return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0);
}

SDL_Surface* to_surface(const Canvas& c) {
  SDL_Surface* s = new_surface(c.w, c.h);
  if (!s) return nullptr;
  for (int y = 0; y < c.h; y++) {
    // pitch counts bytes and may include padding, so the row offset is added before the cast to
    // 32-bit pixels.
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < c.w; x++) {
      const Rgb& p = c.at(x, y);
      row[x] = Uint32(clamp8(p.r)) | Uint32(clamp8(p.g)) << 8 | Uint32(clamp8(p.b)) << 16;
    }
  }
  return s;
}

// Needs a non-null surface in the layout of new_surface; another layout would mix up the channels.
// The surface stays with the caller.
Canvas from_surface(SDL_Surface* s) {
  Canvas c(s->w, s->h, rgb(0, 0, 0));
  for (int y = 0; y < s->h; y++) {
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; x++) {
      Uint32 v = row[x];
      c.at(x, y) = rgb(v & 255, (v >> 8) & 255, (v >> 16) & 255);
    }
  }
  return c;
}

// Pixels outside the canvas are skipped here, so callers can pass shapes that hang over an edge
// without clipping them first.
void blend(Canvas& c, int x, int y, Rgb col, float a) {
  if (x < 0 || y < 0 || x >= c.w || y >= c.h || a <= 0.0f) return;
  Rgb& p = c.at(x, y);
  p = mix(p, col, std::min(a, 1.0f));
}

void fill_rect(Canvas& c, int x, int y, int w, int h, Rgb col, float a) {
  for (int j = y; j < y + h; j++)
    for (int i = x; i < x + w; i++) blend(c, i, j, col, a);
}

void vgradient(Canvas& c, int x, int y, int w, int h, Rgb top, Rgb bottom) {
  for (int j = 0; j < h; j++) {
    // Dividing by h - 1 puts the pure bottom colour on the last row: five rows get 0, 0.25, 0.5,
    // 0.75 and 1. A single row takes the top colour and avoids a division by zero.
    Rgb col = mix(top, bottom, h > 1 ? float(j) / float(h - 1) : 0.0f);
    for (int i = 0; i < w; i++) blend(c, x + i, y + j, col, 1.0f);
  }
}

// The rows and columns that hold coverage, so that the operations below touch
// only a shape's neighbourhood of a full-screen mask.
static bool bounds(const Mask& m, int* x0, int* y0, int* x1, int* y1) {
  *x0 = m.w;
  *y0 = m.h;
  *x1 = -1;
  *y1 = -1;
  for (int y = 0; y < m.h; y++) {
    const float* row = &m.a[size_t(y) * m.w];
    for (int x = 0; x < m.w; x++)
      if (row[x] > 0.0f) {
        *x0 = std::min(*x0, x);
        *x1 = std::max(*x1, x);
        *y0 = std::min(*y0, y);
        *y1 = std::max(*y1, y);
      }
  }
  // With no coverage x1 is still -1, and the four outputs then do not form a usable box.
  return *x1 >= 0;
}

void paint(Canvas& c, const Mask& m, int ox, int oy, Rgb col, float a) {
  int bx0, by0, bx1, by1;
  if (!bounds(m, &bx0, &by0, &bx1, &by1)) return;
  for (int y = by0; y <= by1; y++)
    for (int x = bx0; x <= bx1; x++) {
      float v = m.a[size_t(y) * m.w + x];
      if (v > 0.0f) blend(c, ox + x, oy + y, col, v * a);
    }
}

void paint_gradient(Canvas& c, const Mask& m, int ox, int oy, Rgb top, Rgb bottom, float a) {
  // The gradient runs over the rows that hold coverage, so a shape gets its
  // full range whatever its place in the mask.
  int y0 = m.h, y1 = -1;
  for (int y = 0; y < m.h; y++)
    for (int x = 0; x < m.w; x++)
      if (m.a[size_t(y) * m.w + x] > 0.0f) {
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (y1 < 0) return;
  for (int y = y0; y <= y1; y++) {
    // For coverage on rows 10 to 14, row 12 gets the even mix. A shape one row high takes the top
    // colour.
    Rgb col = mix(top, bottom, y1 > y0 ? float(y - y0) / float(y1 - y0) : 0.0f);
    for (int x = 0; x < m.w; x++) {
      float v = m.a[size_t(y) * m.w + x];
      if (v > 0.0f) blend(c, ox + x, oy + y, col, v * a);
    }
  }
}

// Blurs along rows into t, then along columns of t into o. The running sums make the cost per
// pixel independent of r.
static Mask box_blur_once(const Mask& m, int r) {
  Mask t(m.w, m.h), o(m.w, m.h);
  int bx0, by0, bx1, by1;
  if (!bounds(m, &bx0, &by0, &bx1, &by1)) return o;
  // Coverage spreads r pixels each way, so the box is widened by r and then held inside the mask.
  bx0 = std::max(0, bx0 - r);
  by0 = std::max(0, by0 - r);
  bx1 = std::min(m.w - 1, bx1 + r);
  by1 = std::min(m.h - 1, by1 + r);
  float k = 1.0f / float(2 * r + 1);
  // Running sums: each step adds the sample entering the window and drops
  // the one leaving it.
  for (int y = by0; y <= by1; y++) {
    float s = 0;
    // Fills the window centred on the first column. get returns 0 outside the mask, so ink near an
    // edge fades there.
    for (int i = -r; i <= r; i++) s += m.get(bx0 + i, y);
    for (int x = bx0; x <= bx1; x++) {
      t.at(x, y) = s * k;
      // Moves the window on to x + 1: with r = 2 and x = 10 it goes from 8..12 to 9..13.
      s += m.get(x + r + 1, y) - m.get(x - r, y);
    }
  }
  for (int x = bx0; x <= bx1; x++) {
    float s = 0;
    for (int i = -r; i <= r; i++) s += t.get(x, by0 + i);
    for (int y = by0; y <= by1; y++) {
      // Adding and subtracting floats can leave a tiny negative remainder, which must not get into
      // the coverage.
      o.at(x, y) = std::max(0.0f, s * k);
      s += t.get(x, y + r + 1) - t.get(x, y - r);
    }
  }
  return o;
}

// Two passes spread ink up to 2 * radius pixels, but the mask keeps its size. Use grow first if
// the shape lies closer to the edge than that.
Mask blur(const Mask& m, int radius) {
  if (radius <= 0) return m;
  return box_blur_once(box_blur_once(m, radius), radius);
}

// Treats the disc as a stack of rows: horizontal maxima are prepared for every half width, then
// each output pixel takes the largest value over the disc's rows.
Mask dilate(const Mask& m, int radius) {
  if (radius <= 0) return m;
  Mask o(m.w, m.h);
  int bx0, by0, bx1, by1;
  if (!bounds(m, &bx0, &by0, &bx1, &by1)) return o;
  // The disc's half width on each of its rows.
  std::vector<int> half(size_t(2 * radius + 1));
  for (int j = -radius; j <= radius; j++) {
    // The added radius in the limit rounds the disc out a little. For radius 3 the limit is 12,
    // giving half widths 3, 3, 2 and 1 for j = 0 to 3.
    int w = 0;
    while ((w + 1) * (w + 1) + j * j <= radius * radius + radius) w++;
    half[size_t(j + radius)] = w;
  }
  // wide[k]: the ink's rows with each value the largest within k columns;
  // each one is the one before widened by a column on each side.
  int x0 = std::max(0, bx0 - radius), x1 = std::min(m.w - 1, bx1 + radius);
  // Only rows with ink are stored, while the columns already include the spread. The middle entry
  // of half, for j = 0, is the widest.
  int span = x1 - x0 + 1, rows = by1 - by0 + 1, widest = half[size_t(radius)];
  std::vector<std::vector<float>> wide(size_t(widest + 1), std::vector<float>(size_t(span) * rows));
  for (int r = 0; r < rows; r++)
    for (int x = 0; x < span; x++)
      wide[0][size_t(r) * span + x] = m.a[size_t(by0 + r) * m.w + x0 + x];
  for (int k = 1; k <= widest; k++)
    for (int r = 0; r < rows; r++) {
      const float* from = &wide[size_t(k - 1)][size_t(r) * span];
      float* to = &wide[size_t(k)][size_t(r) * span];
      for (int x = 0; x < span; x++) {
        float v = from[x];
        if (x > 0) v = std::max(v, from[x - 1]);
        if (x + 1 < span) v = std::max(v, from[x + 1]);
        to[x] = v;
      }
    }
  for (int y = std::max(0, by0 - radius); y <= std::min(m.h - 1, by1 + radius); y++)
    for (int x = 0; x < span; x++) {
      float best = 0;
      // Keeps y + j within the stored rows. With ink on rows 10 to 12, radius 3 and y = 8, j runs
      // from 2 to 3 and reads rows 10 and 11.
      for (int j = std::max(-radius, by0 - y); j <= std::min(radius, by1 - y); j++)
        best = std::max(best, wide[size_t(half[size_t(j + radius)])][size_t(y + j - by0) * span + x]);
      o.at(x0 + x, y) = best;
    }
  return o;
}

// Positive offsets move the content right and down. What passes the edge is lost, and the vacated
// pixels are zero.
Mask shifted(const Mask& m, int dx, int dy) {
  Mask o(m.w, m.h);
  for (int y = 0; y < m.h; y++)
    for (int x = 0; x < m.w; x++) o.at(x, y) = m.get(x - dx, y - dy);
  return o;
}

// The content moves by pad in both directions, so painting the result at ox - pad, oy - pad keeps
// the shape in place.
Mask grow(const Mask& m, int pad) {
  Mask o(m.w + 2 * pad, m.h + 2 * pad);
  for (int y = 0; y < m.h; y++)
    for (int x = 0; x < m.w; x++) o.at(x + pad, y + pad) = m.a[size_t(y) * m.w + x];
  return o;
}

// Taking the maximum keeps overlapping shapes from adding up past full coverage. Pixels are paired
// by flat index, so both masks need the same width to line up.
void add_mask(Mask& into, const Mask& m, float k) {
  for (size_t i = 0; i < into.a.size() && i < m.a.size(); i++)
    into.a[i] = std::max(into.a[i], m.a[i] * k);
}

// Soft edges cut in proportion: 0.8 under a cut of 0.25 leaves 0.6. Equal widths are needed here
// too.
void cut_mask(Mask& into, const Mask& m) {
  for (size_t i = 0; i < into.a.size() && i < m.a.size(); i++) into.a[i] *= 1.0f - m.a[i];
}

// The supersampling factor of the shape masks.
static const int SS = 4;

// Draws one white shape with SDL_gfx over the bounding box [bx0, bx1) x [by0, by1)
// of a w x h mask at SS times the size, then averages it down into the mask.
template <class Draw>
static Mask shape_mask(int w, int h, float fx0, float fy0, float fx1, float fy1, Draw draw) {
  Mask m(w, h);
  // The extra pixel on each side leaves room for rounding at the edges, and clamping keeps the
  // temporary surface within the mask.
  int bx0 = std::max(0, int(std::floor(fx0)) - 1), by0 = std::max(0, int(std::floor(fy0)) - 1);
  int bx1 = std::min(w, int(std::ceil(fx1)) + 1), by1 = std::min(h, int(std::ceil(fy1)) + 1);
  // A shape wholly outside the mask gives an empty mask, before a surface of zero or negative size
  // is requested.
  if (bx1 <= bx0 || by1 <= by0) return m;
  int bw = bx1 - bx0, bh = by1 - by0;
  SDL_Surface* s = new_surface(bw * SS, bh * SS);
  if (!s) return m;
  SDL_FillRect(s, nullptr, 0);
  // Shape coordinates relative to the box, in supersampled pixels.
  auto X = [&](float x) { return Sint16(std::lround((x - float(bx0)) * SS)); };
  auto Y = [&](float y) { return Sint16(std::lround((y - float(by0)) * SS)); };
  // With bx0 = 10, X turns 12.5 into sample 10. Converted coordinates must fit a signed 16-bit
  // value.
  draw(s, X, Y);
  for (int y = 0; y < bh; y++)
    for (int x = 0; x < bw; x++) {
      int sum = 0;
      for (int j = 0; j < SS; j++) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(s->pixels) +
                                                            (y * SS + j) * s->pitch);
        for (int i = 0; i < SS; i++) sum += row[x * SS + i] & 255;
      }
      // Shapes are white on black, so the red byte alone measures coverage: 8 white samples of 16
      // sum to 2040, and 2040 / 4080 is 0.5.
      m.at(bx0 + x, by0 + y) = float(sum) / float(255 * SS * SS);
    }
  SDL_FreeSurface(s);
  return m;
}

Mask rounded_rect_mask(int w, int h, float x0, float y0, float x1, float y1, float r) {
  return shape_mask(w, h, x0, y0, x1, y1, [&](SDL_Surface* s, auto X, auto Y) {
    // The radius is tested after rounding, so one below an eighth of a pixel draws a plain box.
    Sint16 rr = Sint16(std::lround(r * SS));
    // SDL_gfx's corners are inclusive: the box runs from x0 to x1 - 1 pixel.
    if (rr > 0)
      roundedBoxRGBA(s, X(x0), Y(y0), Sint16(X(x1) - 1), Sint16(Y(y1) - 1), rr, 255, 255, 255, 255);
    else
      boxRGBA(s, X(x0), Y(y0), Sint16(X(x1) - 1), Sint16(Y(y1) - 1), 255, 255, 255, 255);
  });
}

Mask disc_mask(int w, int h, float cx, float cy, float r) {
  return shape_mask(w, h, cx - r, cy - r, cx + r, cy + r, [&](SDL_Surface* s, auto X, auto Y) {
    filledCircleRGBA(s, X(cx), Y(cy), Sint16(std::lround(r * SS)), 255, 255, 255, 255);
  });
}

// Needs at least one point, since the bounding box starts from the first vertex.
Mask polygon_mask(int w, int h, const float* xs, const float* ys, int n) {
  float x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
  for (int i = 1; i < n; i++) {
    x0 = std::min(x0, xs[i]);
    x1 = std::max(x1, xs[i]);
    y0 = std::min(y0, ys[i]);
    y1 = std::max(y1, ys[i]);
  }
  return shape_mask(w, h, x0, y0, x1, y1, [&](SDL_Surface* s, auto X, auto Y) {
    std::vector<Sint16> px(n), py(n);
    for (int i = 0; i < n; i++) {
      px[i] = X(xs[i]);
      py[i] = Y(ys[i]);
    }
    filledPolygonRGBA(s, px.data(), py.data(), n, 255, 255, 255, 255);
  });
}

// Integer division drops leftover columns and rows: a width of 10 with k = 4 gives 2, and the last
// two columns are not read.
Canvas downsample(const Canvas& c, int k) {
  Canvas o(c.w / k, c.h / k, rgb(0, 0, 0));
  float n = float(k * k);
  for (int y = 0; y < o.h; y++)
    for (int x = 0; x < o.w; x++) {
      Rgb s{0, 0, 0};
      for (int j = 0; j < k; j++)
        for (int i = 0; i < k; i++) {
          const Rgb& p = c.at(x * k + i, y * k + j);
          s.r += p.r;
          s.g += p.g;
          s.b += p.b;
        }
      o.at(x, y) = Rgb{s.r / n, s.g / n, s.b / n};
    }
  return o;
}

Mask downsample(const Mask& m, int k) {
  Mask o(m.w / k, m.h / k);
  for (int y = 0; y < o.h; y++)
    for (int x = 0; x < o.w; x++) {
      float s = 0;
      for (int j = 0; j < k; j++)
        for (int i = 0; i < k; i++) s += m.a[size_t(y * k + j) * m.w + x * k + i];
      o.at(x, y) = s / float(k * k);
    }
  return o;
}

void dot(Canvas& c, float cx, float cy, float r, Rgb col, float a) {
  int x0 = int(std::floor(cx - r - 1)), x1 = int(std::ceil(cx + r + 1));
  int y0 = int(std::floor(cy - r - 1)), y1 = int(std::ceil(cy + r + 1));
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
      // Coverage falls over one pixel around the edge: for r = 2 it is 1 at distance 1.5, 0.5 at 2
      // and 0 at 2.5. Distances are taken from pixel centres.
      float cover = std::min(1.0f, std::max(0.0f, r + 0.5f - std::sqrt(dx * dx + dy * dy)));
      if (cover > 0) blend(c, x, y, col, a * cover);
    }
}

// The result always has the requested size, with black where the area leaves the canvas, so paste
// at the same x and y lines up.
Canvas crop(const Canvas& c, int x, int y, int w, int h) {
  Canvas o(w, h, rgb(0, 0, 0));
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++)
      if (x + i >= 0 && y + j >= 0 && x + i < c.w && y + j < c.h) o.at(i, j) = c.at(x + i, y + j);
  return o;
}

// Overwrites without blending and skips pixels off the canvas, so black padding added by crop is
// not written back.
void paste(Canvas& c, const Canvas& part, int x, int y) {
  for (int j = 0; j < part.h; j++)
    for (int i = 0; i < part.w; i++)
      if (x + i >= 0 && y + j >= 0 && x + i < c.w && y + j < c.h) c.at(x + i, y + j) = part.at(i, j);
}
