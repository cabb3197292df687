// SPDX-License-Identifier: GPL-3.0-or-later
// Cell, piece and particle sheets. Cells are bevelled tiles sitting in dark
// sockets; numbers are digits, arrows point, start and goal carry a ring and a
// star, and the teleport pairs differ by symbol (circle, triangle, square) as
// well as by colour, A filled and B hollow.
#include "tools/mediagen/sheets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/mediagen/output.h"
#include "tools/mediagen/style.h"
#include "tools/mediagen/text.h"

namespace {
const float PI = 3.14159265f;

Rgb number_colour(int n) {
  static const int c[9][3] = {{84, 160, 255}, {60, 196, 210}, {80, 196, 110},
                              {168, 204, 70}, {236, 194, 60}, {244, 146, 56},
                              {236, 90, 78},  {222, 78, 150}, {156, 92, 226}};
  return rgb(c[n - 1][0], c[n - 1][1], c[n - 1][2]);
}
Rgb pair_colour(int pair) {
  static const int c[3][3] = {{70, 206, 255}, {246, 96, 206}, {176, 232, 72}};
  return rgb(c[pair][0], c[pair][1], c[pair][2]);
}

// A rounded tile with a soft drop shadow, a top-to-bottom shade and a bright
// upper rim: light comes from the top left everywhere in the game.
void draw_tile(Canvas& c, int x, int y, int C, Rgb base) {
  float u = float(C) / 24.0f;
  float x0 = float(x) + 1.5f * u, y0 = float(y) + 1.5f * u;
  float x1 = float(x + C) - 1.5f * u, y1 = float(y + C) - 1.5f * u;
  Mask drop = rounded_rect_mask(c.w, c.h, x0, y0 + u, x1, y1 + u, 4 * u);
  paint(c, blur(drop, std::max(1, int(u))), 0, 0, rgb(2, 2, 10), 0.7f);
  Mask body = rounded_rect_mask(c.w, c.h, x0, y0, x1, y1, 4 * u);
  paint_gradient(c, body, 0, 0, mix(base, rgb(255, 255, 255), 0.28f), scale_rgb(base, 0.62f));
  // Upper rim: the body less itself moved down.
  Mask rim = body;
  cut_mask(rim, rounded_rect_mask(c.w, c.h, x0, y0 + 1.2f * u, x1, y1 + 1.2f * u, 4 * u));
  paint(c, rim, 0, 0, mix(base, rgb(255, 255, 255), 0.7f), 0.8f);
  // Lower rim, darker.
  Mask low = body;
  cut_mask(low, rounded_rect_mask(c.w, c.h, x0, y0 - 1.0f * u, x1, y1 - 1.0f * u, 4 * u));
  paint(c, low, 0, 0, scale_rgb(base, 0.4f), 0.8f);
}

// Text centred on (cx, cy) with a dark shadow.
void draw_label(Canvas& c, Face face, int px, float cx, float cy, const std::string& t, Rgb col,
                float shadow) {
  int base;
  Mask m = line_mask(face, px, t, &base);
  // Centre on the ink rows, not on the line box.
  int top = m.h, bottom = -1, left = m.w, right = -1;
  for (int yy = 0; yy < m.h; yy++)
    for (int xx = 0; xx < m.w; xx++)
      if (m.at(xx, yy) > 0.05f) {
        top = std::min(top, yy);
        bottom = std::max(bottom, yy);
        left = std::min(left, xx);
        right = std::max(right, xx);
      }
  if (bottom < 0) return;
  int ox = int(std::lround(cx - float(left + right + 1) / 2.0f));
  int oy = int(std::lround(cy - float(top + bottom + 1) / 2.0f));
  int d = std::max(1, int(shadow));
  paint(c, blur(m, 1), ox + d, oy + d, rgb(0, 0, 8), 0.75f);
  paint(c, m, ox, oy, col);
}

// Paints a symbol mask with a dark outline under it.
void paint_symbol(Canvas& c, const Mask& m, Rgb col, float u) {
  paint(c, blur(dilate(m, std::max(1, int(u))), 1), 0, 0, rgb(4, 4, 16), 0.8f);
  paint(c, m, 0, 0, col);
}

Mask arrow_mask(const Canvas& c, float cx, float cy, float u, int code) {
  // Pointing right, then turned: 10 right, 11 up, 12 left, 13 down.
  const float ax[7] = {-7, 0.5f, 0.5f, 7.5f, 0.5f, 0.5f, -7};
  const float ay[7] = {-2.8f, -2.8f, -7, 0, 7, 2.8f, 2.8f};
  float ang = code == 10 ? 0 : code == 11 ? -PI / 2 : code == 12 ? PI : PI / 2;
  float xs[7], ys[7];
  for (int i = 0; i < 7; i++) {
    xs[i] = cx + u * (ax[i] * std::cos(ang) - ay[i] * std::sin(ang));
    ys[i] = cy + u * (ax[i] * std::sin(ang) + ay[i] * std::cos(ang));
  }
  return polygon_mask(c.w, c.h, xs, ys, 7);
}

Mask star_mask(const Canvas& c, float cx, float cy, float r_out, float r_in) {
  float xs[10], ys[10];
  for (int i = 0; i < 10; i++) {
    float r = i % 2 ? r_in : r_out, a = -PI / 2 + float(i) * PI / 5;
    xs[i] = cx + r * std::cos(a);
    ys[i] = cy + r * std::sin(a);
  }
  return polygon_mask(c.w, c.h, xs, ys, 10);
}

// Symbol of teleport pair 0..2 (circle, triangle, square), filled or hollow.
Mask teleport_symbol(const Canvas& c, float cx, float cy, float u, int pair, bool hollow) {
  auto shape = [&](float k) {
    if (pair == 0) return disc_mask(c.w, c.h, cx, cy, 4.6f * u * k);
    if (pair == 1) {
      float xs[3], ys[3];
      for (int i = 0; i < 3; i++) {
        float a = -PI / 2 + float(i) * 2 * PI / 3;
        xs[i] = cx + 6.0f * u * k * std::cos(a);
        ys[i] = cy + 0.6f * u + 6.0f * u * k * std::sin(a);
      }
      return polygon_mask(c.w, c.h, xs, ys, 3);
    }
    float h = 4.2f * u * k;
    return rounded_rect_mask(c.w, c.h, cx - h, cy - h, cx + h, cy + h, 0.8f * u * k);
  };
  Mask m = shape(1.0f);
  if (hollow) cut_mask(m, shape(pair == 1 ? 0.45f : 0.5f));
  return m;
}
}  // namespace

// Cells are drawn on a canvas of their own and copied, so their masks stay small.
static void copy_in(Canvas& c, const Canvas& part, int x, int y) {
  for (int j = 0; j < part.h; j++)
    for (int i = 0; i < part.w; i++)
      if (x + i >= 0 && y + j >= 0 && x + i < c.w && y + j < c.h) c.at(x + i, y + j) = part.at(i, j);
}

static void socket_at(Canvas& c, int x, int y, int scale);
static void cell_at(Canvas& c, int x, int y, int scale, int code);

void draw_cell_socket(Canvas& c, int x, int y, int scale) {
  Canvas part(24 * scale, 24 * scale, style::board());
  socket_at(part, 0, 0, scale);
  copy_in(c, part, x, y);
}

void draw_cell(Canvas& c, int x, int y, int scale, int code) {
  Canvas part(24 * scale, 24 * scale, style::board());
  cell_at(part, 0, 0, scale, code);
  copy_in(c, part, x, y);
}

static void socket_at(Canvas& c, int x, int y, int scale) {
  int C = 24 * scale;
  float u = float(scale);
  fill_rect(c, x, y, C, C, style::board());
  Mask sock = rounded_rect_mask(c.w, c.h, float(x) + u, float(y) + u, float(x + C) - u,
                                float(y + C) - u, 4 * u);
  paint(c, sock, 0, 0, style::socket());
  // A faint lower lip, as if the socket were pressed into the board.
  Mask lip = rounded_rect_mask(c.w, c.h, float(x) + u, float(y) + 2 * u, float(x + C) - u,
                               float(y + C) - 0.5f * u, 4 * u);
  cut_mask(lip, sock);
  paint(c, lip, 0, 0, rgb(40, 46, 88), 0.8f);
}

static void cell_at(Canvas& c, int x, int y, int scale, int code) {
  int C = 24 * scale;
  float u = float(scale);
  float cx = float(x) + 12 * u, cy = float(y) + 11.6f * u;
  socket_at(c, x, y, scale);
  if (code >= 1 && code <= 9) {
    draw_tile(c, x, y, C, number_colour(code));
    draw_label(c, FACE_BOLD, int(15 * u), cx, cy, std::to_string(code), rgb(255, 255, 255), u);
  } else if (code >= 10 && code <= 13) {
    draw_tile(c, x, y, C, rgb(64, 74, 118));
    Mask a = arrow_mask(c, cx, cy, u, code);
    paint(c, blur(dilate(a, int(u)), int(u)), 0, 0, rgb(90, 230, 255), 0.55f);
    paint_symbol(c, a, rgb(236, 252, 255), u);
  } else if (code == 14) {
    draw_tile(c, x, y, C, rgb(62, 176, 96));
    Mask ring = disc_mask(c.w, c.h, cx, cy, 7 * u);
    cut_mask(ring, disc_mask(c.w, c.h, cx, cy, 4.6f * u));
    add_mask(ring, disc_mask(c.w, c.h, cx, cy, 2.2f * u));
    paint_symbol(c, ring, rgb(240, 255, 240), u);
  } else if (code == 15) {
    draw_tile(c, x, y, C, rgb(238, 184, 56));
    Mask star = star_mask(c, cx, cy + 0.4f * u, 8 * u, 3.4f * u);
    paint(c, blur(dilate(star, int(u)), int(u)), 0, 0, rgb(255, 255, 220), 0.5f);
    paint_symbol(c, star, rgb(255, 255, 250), u);
  } else if (code >= 16 && code <= 21) {
    int pair = (code - 16) % 3;
    bool hollow = code >= 19;
    Rgb col = pair_colour(pair);
    draw_tile(c, x, y, C, mix(rgb(34, 26, 70), col, 0.18f));
    // The portal: a glowing ring in the pair's colour around a dark well.
    Mask well = disc_mask(c.w, c.h, cx, cy, 8.6f * u);
    paint(c, well, 0, 0, rgb(10, 8, 26));
    Mask ring = disc_mask(c.w, c.h, cx, cy, 8.6f * u);
    cut_mask(ring, disc_mask(c.w, c.h, cx, cy, 7.2f * u));
    paint(c, blur(ring, int(u)), 0, 0, col, 0.8f);
    paint(c, ring, 0, 0, mix(col, rgb(255, 255, 255), 0.3f));
    if (!hollow) {
      // A: a bright symbol floating in the dark well.
      Mask sym = teleport_symbol(c, cx, cy, u, pair, false);
      paint(c, blur(dilate(sym, int(u)), int(u)), 0, 0, col, 0.6f);
      paint(c, sym, 0, 0, mix(col, rgb(255, 255, 255), 0.45f));
    } else {
      // B: the well lit in the pair's colour, the symbol a dark outline in it.
      Mask lit = disc_mask(c.w, c.h, cx, cy, 7.0f * u);
      paint_gradient(c, lit, 0, 0, mix(col, rgb(255, 255, 255), 0.35f), scale_rgb(col, 0.75f));
      Mask sym = teleport_symbol(c, cx, cy, u, pair, true);
      paint(c, sym, 0, 0, rgb(16, 10, 40));
    }
  }
}

bool write_cell_sheet(const Profile& p, const std::string& path) {
  int C = p.cell();
  Canvas c(CELL_SHEET_COLUMNS * C, 3 * C, style::board());
  for (int code = 1; code <= 21; code++) {
    int f = code - 1;
    draw_cell(c, (f % CELL_SHEET_COLUMNS) * C, (f / CELL_SHEET_COLUMNS) * C, p.scale, code);
  }
  return save_jpeg(c, path, 92);
}

// The piece: a glossy ball with four stripes round its rolling axis. Each frame
// turns it by a third of the stripes' period, so the frames a move shows
// (0, 1, 2, then 0 again at the next move) keep turning forward.
void draw_piece_frame(Canvas& c, Mask* alpha, int x0, int y0, int size, int frame) {
  int dir = frame / 5, step = frame % 5;
  float R = float(size) * 0.40f, cxp = float(size) * 0.5f, cyp = float(size) * 0.48f;
  float theta = float(step) * (PI / 2) / 3.0f;
  const int S = 4;  // samples per pixel side
  for (int py = 0; py < size; py++)
    for (int px = 0; px < size; px++) {
      Rgb sum{0, 0, 0};
      int hits = 0;
      for (int j = 0; j < S; j++)
        for (int i = 0; i < S; i++) {
          float dx = (float(px) + (float(i) + 0.5f) / S - cxp) / R;
          float dy = (float(py) + (float(j) + 0.5f) / S - cyp) / R;
          float rr = dx * dx + dy * dy;
          if (rr > 1.0f) continue;
          hits++;
          float dz = std::sqrt(1.0f - rr);
          // Longitude round the rolling axis; positive theta turns the facing
          // side towards the direction of motion.
          float lon;
          if (dir == 0) lon = std::atan2(dx, dz) - theta;
          else if (dir == 1) lon = std::atan2(dx, dz) + theta;
          else if (dir == 2) lon = std::atan2(dy, dz) - theta;
          else lon = std::atan2(dy, dz) + theta;
          float ph = std::fmod(lon + 8 * PI, PI / 2) / (PI / 2);
          // Stripe with soft edges, narrowing towards the axis' poles.
          float d = std::fabs(ph - 0.5f);
          float stripe = std::min(1.0f, std::max(0.0f, (0.17f - d) * 18.0f));
          Rgb base = mix(rgb(236, 44, 72), rgb(255, 240, 210), stripe);
          // Light from the top left and a little in front.
          float lx = -0.45f, ly = -0.6f, lz = 0.66f;
          float diff = std::max(0.0f, dx * lx + dy * ly + dz * lz);
          float hx = lx, hy = ly, hz = lz + 1.0f;
          float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
          float nh = std::max(0.0f, (dx * hx + dy * hy + dz * hz) / hl);
          float shine = std::pow(nh, 60.0f) * 1.1f + std::pow(nh, 8.0f) * 0.18f;
          Rgb col = scale_rgb(base, 0.22f + 0.9f * diff);
          // Warm light bounced from below right.
          float bounce = std::max(0.0f, dx * 0.5f + dy * 0.7f) * (1.0f - dz);
          col = mix(col, rgb(255, 150, 90), std::min(1.0f, bounce * 0.45f));
          col = mix(col, rgb(255, 255, 255), std::min(1.0f, shine));
          // Darker rim, so the ball stands out on any tile.
          float rim = std::max(0.0f, (std::sqrt(rr) - 0.88f) / 0.12f);
          col = mix(col, rgb(40, 6, 24), rim * 0.75f);
          sum.r += col.r;
          sum.g += col.g;
          sum.b += col.b;
        }
      if (hits == 0) continue;
      float a = float(hits) / float(S * S);
      Rgb col{sum.r / float(hits), sum.g / float(hits), sum.b / float(hits)};
      // Edge pixels lean to the outline colour instead of a background.
      col = mix(rgb(30, 8, 24), col, std::min(1.0f, a * 1.4f));
      if (alpha) {
        c.at(x0 + px, y0 + py) = col;
        alpha->at(x0 + px, y0 + py) = a;
      } else {
        blend(c, x0 + px, y0 + py, col, a);
      }
    }
}

bool write_piece_sheet(const Profile& p, const std::string& path) {
  int C = p.cell();
  Canvas c(PIECE_SHEET_COLUMNS * C, 4 * C, rgb(30, 8, 24));
  Mask alpha(c.w, c.h);
  for (int f = 0; f < 20; f++)
    draw_piece_frame(c, &alpha, (f % PIECE_SHEET_COLUMNS) * C, (f / PIECE_SHEET_COLUMNS) * C, C, f);
  for (auto& a : alpha.a) a = a >= 0.4f ? 1.0f : 0.0f;
  return save_palette_bmp(c, alpha, path);
}

// Six specks: three round glows and three diamond sparks, in the
// colours of the tiles.
bool write_particle_sheet(const Profile& p, const std::string& path) {
  int P = 5 * p.scale;
  Canvas c(PARTICLE_SHEET_COLUMNS * P, P, rgb(0, 0, 0));
  Mask alpha(c.w, c.h);
  const Rgb cols[6] = {style::gold(), style::teal(), rgb(255, 255, 255),
                       style::coral(), rgb(176, 232, 72), style::violet()};
  for (int f = 0; f < 6; f++) {
    float cx = float(f * P) + float(P) / 2, cy = float(P) / 2;
    for (int y = 0; y < P; y++)
      for (int x = f * P; x < (f + 1) * P; x++) {
        float dx = (float(x) + 0.5f - cx) / (float(P) / 2), dy = (float(y) + 0.5f - cy) / (float(P) / 2);
        float r = std::sqrt(dx * dx + dy * dy);
        float v;
        if (f < 3) v = 1.0f - r;
        else v = 1.0f - (std::fabs(dx) + std::fabs(dy)) * 0.75f;
        if (v <= 0.05f) continue;
        // The game draws specks at a quarter of their opacity at most, so
        // they are bright: white-hot cores in the tiles' colours.
        c.at(x, y) = mix(mix(cols[f], rgb(255, 255, 255), 0.25f), rgb(255, 255, 255), v * v);
        alpha.at(x, y) = 1.0f;
      }
  }
  alpha.at(0, 0) = 0.0f;
  return save_palette_bmp(c, alpha, path);
}
