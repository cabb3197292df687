// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen pictures. Every one shares the night-blue sky, soft glows and
// drifting tiles; texts that the game prints stand on dark plates placed from
// the very positions and font widths the screens use.
#include "tools/mediagen/screens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mediagen/fonts.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/sheets.h"
#include "tools/mediagen/style.h"
#include "tools/mediagen/text.h"
#include "tools/mediagen/texts.h"
#include "game/ingame_layout.h"
#include "screens/front_layout.h"
#include "screens/map_layout.h"

namespace {
const int JPEG_QUALITY = 90;

struct Box {
  int x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};
Box none() { return Box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)}; }
void add(Box& b, const Box& o) {
  b.x0 = std::min(b.x0, o.x0);
  b.y0 = std::min(b.y0, o.y0);
  b.x1 = std::max(b.x1, o.x1);
  b.y1 = std::max(b.y1, o.y1);
}
Box box_of(const MapRect& r) { return Box{r.x, r.y, r.x + r.w, r.y + r.h}; }
Box pad(Box b, int d) { return Box{b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }
Box clip(Box b, int w, int h) {
  return Box{std::max(0, b.x0), std::max(0, b.y0), std::min(w, b.x1), std::min(h, b.y1)};
}

// Boxes of texts printed with the game's fonts.
Box text_left(GameFont f, int x, int y, const char* t) {
  const FontSheet& s = font_sheet(f);
  return Box{x, y, x + game_text_width(f, t), y + std::max(s.box_h, s.row_height)};
}
Box text_centre(const Profile& p, GameFont f, int y, const char* t) {
  int w = game_text_width(f, t);
  return text_left(f, (p.w - w) / 2, y, t);
}
Box text_right(GameFont f, int right, int y, const char* t) {
  return text_left(f, right - game_text_width(f, t), y, t);
}

uint32_t rng_state = 1;
float rnd() {
  rng_state = rng_state * 1664525u + 1013904223u;
  return float(rng_state >> 8) / float(1 << 24);
}

// The sky: a vertical ramp, two wide glows and faint stars.
void sky(Canvas& c, uint32_t seed, Rgb glow_a, Rgb glow_b) {
  rng_state = seed;
  vgradient(c, 0, 0, c.w, c.h, style::sky_top(), style::sky_bottom());
  float ax = c.w * (0.2f + 0.2f * rnd()), ay = c.h * (0.15f + 0.2f * rnd());
  float bx = c.w * (0.65f + 0.25f * rnd()), by = c.h * (0.6f + 0.3f * rnd());
  float ra = std::max(c.w, c.h) * 0.45f, rb = std::max(c.w, c.h) * 0.5f;
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      float da = ((x - ax) * (x - ax) + (y - ay) * (y - ay)) / (ra * ra);
      float db = ((x - bx) * (x - bx) + (y - by) * (y - by)) / (rb * rb);
      blend(c, x, y, glow_a, 0.30f * std::exp(-da * 2.5f));
      blend(c, x, y, glow_b, 0.26f * std::exp(-db * 2.5f));
    }
  int stars = c.w * c.h / 900;
  for (int i = 0; i < stars; i++) {
    int x = int(rnd() * c.w), y = int(rnd() * c.h);
    float b = 0.25f + 0.6f * rnd() * rnd();
    blend(c, x, y, rgb(220, 230, 255), b);
    if (b > 0.6f) {
      blend(c, x + 1, y, rgb(220, 230, 255), b * 0.35f);
      blend(c, x - 1, y, rgb(220, 230, 255), b * 0.35f);
      blend(c, x, y + 1, rgb(220, 230, 255), b * 0.35f);
      blend(c, x, y - 1, rgb(220, 230, 255), b * 0.35f);
    }
  }
}

// Drifting tile outlines in the tiles' colours, faint, for depth.
void drifting_tiles(Canvas& c, int scale, int count) {
  const Rgb cols[5] = {rgb(84, 160, 255), style::teal(), style::gold(), style::coral(),
                       style::violet()};
  for (int i = 0; i < count; i++) {
    float room = std::min(2.5f, std::max(1.0f, float(std::min(c.w, c.h)) / float(240 * scale)));
    float size = float(scale) * room * (8 + 20 * rnd());
    int x0 = int(rnd() * c.w), y0 = int(rnd() * c.h), n = int(size) + 2;
    Canvas part = crop(c, x0, y0, n, n);
    float x = 1, y = 1;
    Mask m = rounded_rect_mask(n, n, x, y, x + size, y + size, size * 0.2f);
    Mask inner = rounded_rect_mask(n, n, x + size * 0.12f, y + size * 0.12f,
                                   x + size * 0.88f, y + size * 0.88f, size * 0.14f);
    Rgb col = cols[i % 5];
    paint(part, inner, 0, 0, col, 0.06f + 0.06f * rnd());
    cut_mask(m, inner);
    paint(part, m, 0, 0, col, 0.18f + 0.12f * rnd());
    paste(c, part, x0, y0);
  }
}

// Fewer tiles than the area would give on big screens, so they stay a hint.
int tile_count(const Profile& p) {
  return std::max(8, std::min(48, p.w * p.h / (4200 * p.scale * p.scale)));
}

void backdrop(Canvas& c, const Profile& p, uint32_t seed) {
  sky(c, seed, style::violet(), style::teal());
  drifting_tiles(c, p.scale, tile_count(p));
}

// A dark rounded plate with a thin light edge and a soft shadow.
void plate(Canvas& c, Box b, int scale, float opacity = 0.9f) {
  if (b.empty()) return;
  // The masks cover the plate and its shadow's reach only, not the canvas.
  int reach = 10 * scale;
  int ox = std::max(0, b.x0 - reach), oy = std::max(0, b.y0 - reach);
  int w = std::min(c.w, b.x1 + reach) - ox, h = std::min(c.h, b.y1 + reach) - oy;
  if (w <= 0 || h <= 0) return;
  b = Box{b.x0 - ox, b.y0 - oy, b.x1 - ox, b.y1 - oy};
  float u = float(scale), r = 6 * u;
  Mask shadow = rounded_rect_mask(w, h, b.x0 + u, b.y0 + 2 * u, b.x1 + u, b.y1 + 2 * u, r);
  paint(c, blur(shadow, 3 * scale), ox, oy, rgb(0, 0, 6), 0.55f);
  Mask body = rounded_rect_mask(w, h, float(b.x0), float(b.y0), float(b.x1), float(b.y1), r);
  paint(c, body, ox, oy, style::plate(), opacity);
  Mask edge = body;
  cut_mask(edge, rounded_rect_mask(w, h, b.x0 + u, b.y0 + u, b.x1 - u, b.y1 - u, r - u));
  paint(c, edge, ox, oy, style::plate_edge(), 0.55f);
}

// Text drawn into a picture, with a shadow; (x, y) is the line box's corner.
int draw_text(Canvas& c, Face face, int px, int x, int y, const std::string& t, Rgb col,
              int shadow) {
  int base;
  Mask m = line_mask(face, px, t, &base);
  int padx = px / 4 + 1;
  if (shadow > 0) paint(c, blur(m, std::max(1, shadow / 2)), x - padx + shadow, y + shadow,
                        rgb(0, 0, 8), 0.8f);
  paint(c, m, x - padx, y, col);
  return line_width(face, px, t);
}
int draw_text_centre(Canvas& c, Face face, int px, int cx, int y, const std::string& t, Rgb col,
                     int shadow) {
  int w = line_width(face, px, t);
  draw_text(c, face, px, cx - w / 2, y, t, col, shadow);
  return w;
}

// How much larger than the smallest screen free-standing pictures may draw.
float roominess(const Profile& p) {
  float k = float(std::min(p.w, p.h)) / float(240 * p.scale);
  return std::min(2.5f, std::max(1.0f, k));
}

// Scale of the cells shown as decoration: larger on roomy screens.
int art_scale(const Profile& p) { return p.scale * int(roominess(p)); }

// The title: bold letters in a warm ramp with a dark outline and a glow.
void logo(Canvas& c, int cx, int cy, int height, const std::string& word = "QUINDLE",
          int max_w = 0) {
  int px = std::max(8, height);
  int base;
  Mask m = line_mask(FACE_BOLD, px, word, &base);
  if (max_w <= 0) max_w = int(c.w * 0.92f);
  // Fit the width too.
  while (px > 8 && m.w + 2 * std::max(1, px / 14) > max_w) {
    px--;
    m = line_mask(FACE_BOLD, px, word, &base);
  }
  int ol = std::max(1, px / 14);
  Mask big = grow(m, 3 * ol);
  Mask out = dilate(big, ol);
  int ox = cx - big.w / 2, oy = cy - big.h / 2;
  paint(c, blur(out, 3 * ol), ox, oy + ol, style::violet(), 0.55f);
  paint(c, blur(out, ol), ox + ol / 2, oy + ol, rgb(0, 0, 8), 0.8f);
  paint(c, out, ox, oy, rgb(40, 16, 66));
  paint_gradient(c, big, ox, oy, rgb(255, 246, 196), rgb(246, 120, 44));
  // A bright sheen over the upper half of the letters.
  Mask sheen = big;
  for (int y = big.h / 2; y < big.h; y++)
    for (int x = 0; x < big.w; x++) sheen.at(x, y) = 0;
  paint(c, sheen, ox, oy, rgb(255, 255, 255), 0.18f);
}

// A small group of real cells and the ball, as the game shows them.
void cell_showcase(Canvas& c, int x, int y, int scale, int cols) {
  static const int codes[8] = {14, 3, 10, 16, 2, 19, 13, 15};
  int C = 24 * scale;
  for (int i = 0; i < cols && i < 8; i++) draw_cell(c, x + i * C, y, scale, codes[i]);
  draw_piece_frame(c, nullptr, x, y, C, 2);
}

// Every text the front-end screens print over the intro picture: the boxes
// of all lines but the help footer, and the footer's two lines.
struct FrontEndTexts {
  std::vector<Box> lines;
  Box footer;
};
FrontEndTexts front_end_texts(const Profile& p) {
  int s = p.scale;
  bool tall = p.tall();
  FrontEndTexts t;
  std::vector<Box>& b = t.lines;
  // Main menu.
  const char* menu[6] = {"New game", "Continue", "How to play", "Options", "Credits", "Exit"};
  LineColumn m = main_menu_column(p.h, s);
  for (int k = 0; k < 6; k++) b.push_back(text_left(FONT_VERDANA12, m.x, m.y + k * m.step, menu[k]));
  // New game question.
  const char* q[7] = {" ", "ARE YOU SURE???", " ", "/", " ", "Your saved game", "will be lost."};
  LineColumn n = new_game_question_column(s);
  for (int k = 0; k < 7; k++) b.push_back(text_centre(p, FONT_VERDANA12, n.y + k * n.step, q[k]));
  b.push_back(text_left(FONT_VERDANA12, p.yes_x(), new_game_answers_y(s), "YES"));
  b.push_back(text_left(FONT_VERDANA12, p.no_x(), new_game_answers_y(s), "NO"));
  // Credits.
  const char* cr[8] = {"CREDITS:", "programming, gfx,", "msx, sfx,", "level design", "BY",
                       "The Quindle Team", " ", "quindle.example.org"};
  LineColumn c = credits_column(p.h, s);
  for (int k = 0; k < 8; k++) b.push_back(text_left(FONT_VERDANA12, c.x, c.y + k * c.step, cr[k]));
  // Options.
  OptionsLayout o = options_layout(p.h, s);
  int X = o.left, more_x = o.volume_x + o.number_step + o.more_step;
  b.push_back(text_left(FONT_VERDANA10, X, o.top, tall ? "FullScreen:" : "Fade effects"));
  b.push_back(text_left(FONT_VERDANA10, X, o.top + o.row, "Music Vol:"));
  b.push_back(text_left(FONT_VERDANA10, more_x, o.top + o.row, ">"));
  b.push_back(text_left(FONT_VERDANA10, o.third_value_x, o.top + 2 * o.row, "YES"));
  b.push_back(text_left(FONT_VERDANA12, X, o.exit_y, "Exit"));
  // Help pages and footer.
  HelpLayout h = help_layout(p.h, s);
  int left = h.left, right = h.right, top = h.top;
  int lines = std::max(game_wrapped_lines(FONT_VERDANA7, help_page1, right - left),
                       game_wrapped_lines(FONT_VERDANA7, help_page2, right - left));
  b.push_back(Box{left, top, right, top + (lines - 1) * h.line + 11 * s});
  const char* keys[6] = {"Keys:", "----------------", "Hard2 - minimize game",
                         "9 - sound off", "Q - save&quit", "0 - undo move"};
  for (int k = 0; k < 6; k++) b.push_back(text_left(FONT_VERDANA7, left, top + k * h.line, keys[k]));
  t.footer = none();
  add(t.footer, text_centre(p, FONT_VERDANA7, h.footer_y[0], "Click on the screen or press any"));
  add(t.footer, text_centre(p, FONT_VERDANA7, h.footer_y[1], "button key to continue"));
  return t;
}

// Height of the logo letters that fit a width.
int logo_height_for(const std::string& word, int w) {
  int px = 8;
  while (px < 400 && line_width(FACE_BOLD, px + 1, word) + (px + 1) / 5 < w) px++;
  return px;
}

// The title turned a quarter, reading upwards, as large as a tall narrow
// area holds: drawn level on a turned copy of the area, then turned back.
void vertical_logo(Canvas& c, const Profile& p, Box area) {
  int w = area.x1 - area.x0, h = area.y1 - area.y0;
  Canvas t(h, w, style::sky_top());
  // t(u, v) is c(x0 + v, y1 - 1 - u): u runs up the area, v across it.
  for (int v = 0; v < w; v++)
    for (int u = 0; u < h; u++) t.at(u, v) = c.at(area.x0 + v, area.y1 - 1 - u);
  int height = std::min(int(w * 0.62f), logo_height_for("QUINDLE", h - 10 * p.scale));
  logo(t, h / 2, w / 2, height, "QUINDLE", h - 10 * p.scale);
  for (int v = 0; v < w; v++)
    for (int u = 0; u < h; u++) c.at(area.x0 + v, area.y1 - 1 - u) = t.at(u, v);
}

// A cell two thirds of the board's size, drawn large and scaled down.
void small_cell(Canvas& c, int x, int y, int scale, int code, bool ball) {
  int M = 16 * scale;
  Canvas t(3 * M, 3 * M, style::socket());
  draw_cell(t, 0, 0, 2 * scale, code);
  if (ball) draw_piece_frame(t, nullptr, 0, 0, 3 * M, 2);
  paste(c, downsample(t, 3), x, y);
}

// A column of small cells on a path from the start down to the goal, with
// the ball on the start: the game in one glance, for a side of a panel.
void cell_column(Canvas& c, const Profile& p, Box area) {
  static const int codes[5] = {14, 3, 13, 16, 15};
  int s = p.scale, M = 16 * s;
  int n = std::min(5, (area.y1 - area.y0 + 8 * s) / (M + 8 * s));
  if (n < 3 || area.x1 - area.x0 < M) return;
  int gap = std::min(2 * M, (area.y1 - area.y0 - n * M) / (n - 1));
  int total = n * M + (n - 1) * gap;
  int x = (area.x0 + area.x1 - M) / 2, y0 = area.y0 + (area.y1 - area.y0 - total) / 2;
  // The path behind the cells: a faint line through their middles.
  fill_rect(c, x + M / 2 - s, y0 + M / 2, 2 * s, total - M, style::gold(), 0.3f);
  for (int i = 0; i < n; i++)
    small_cell(c, x, y0 + i * (M + gap), s, i == n - 1 ? 15 : codes[i], i == 0);
}

// Title, tiles and ball centred in a free area, as large as it allows (and no
// larger than max_h). A tall narrow area gets the title turned upright.
void title_block(Canvas& c, const Profile& p, Box area, bool with_cells, int max_h = 0) {
  int w = area.x1 - area.x0, h = area.y1 - area.y0;
  if (w < 40 * p.scale || h < 16 * p.scale) return;
  int cx = (area.x0 + area.x1) / 2;
  int cs = art_scale(p), C = 24 * cs;
  if (max_h <= 0) max_h = 90 * p.scale;
  int one_line = std::min({logo_height_for("QUINDLE", w - 8 * p.scale), h / 2, max_h});
  if (h > 2 * w && one_line < 24 * p.scale) {
    vertical_logo(c, p, area);
    return;
  }
  int cells = std::min(8, w / C - 1);
  bool room_for_cells = with_cells && cells >= 4 && h >= one_line * 2 + C;
  int total = one_line + (room_for_cells ? C + one_line / 2 : 0);
  int top = area.y0 + (h - total) / 2;
  logo(c, cx, top + one_line / 2, one_line, "QUINDLE", w);
  if (room_for_cells)
    cell_showcase(c, cx - cells * C / 2, top + one_line + one_line / 2, cs, cells);
}

// The front end's panel holds every text of the menu, the question, the
// credits, the options and the help pages. It is centred on the screen, as
// the centred lines (the question, the help footer) are; beside the texts
// that start at the left, its right side carries a column of cells (or on a
// wide short screen the title, upright). The help text stands 4 x scale from
// the top, so there the panel hangs from the top edge, a banner under a rail.
bool write_intro(const Profile& p, const std::string& dir) {
  int s = p.scale, m = 8 * s, W = p.w, H = p.h;
  Canvas c(W, H, style::sky_top());
  backdrop(c, p, 7);
  FrontEndTexts t = front_end_texts(p);
  Box all = t.footer;
  for (const Box& b : t.lines) add(all, b);
  int half = std::max(W / 2 - (all.x0 - m), all.x1 + m - W / 2);
  // The right side's column: clear of every line that shares its height.
  int col_top = std::max(all.y0, 8 * s), col_bottom = t.footer.y0 - 6 * s, col_x0 = W / 2;
  for (const Box& b : t.lines)
    if (b.y1 > col_top && b.y0 < col_bottom) col_x0 = std::max(col_x0, b.x1 + 3 * s);
  int M = 16 * s;  // the column's cells
  bool cells = col_x0 + 2 * s + M + 6 * s <= W - 4 * s;
  if (cells) half = std::max(half, col_x0 + 2 * s + M + 6 * s - W / 2);
  half = std::min(half, W / 2 - 2 * s);
  // Where the texts start near the top, the panel's edge stands a scale
  // below the screen's, whole.
  Box panel{W / 2 - half, std::max(s, all.y0 - m), W / 2 + half, all.y1 + m};
  plate(c, panel, s, 0.86f);
  Box side{col_x0, col_top, panel.x1 - 4 * s, col_bottom};
  bool upright = side.x1 - side.x0 >= 40 * s && side.y1 - side.y0 > 2 * (side.x1 - side.x0);
  if (upright)
    vertical_logo(c, p, side);
  else if (cells)
    cell_column(c, p, side);
  // The bottom edge: the tab that opens the level map where a stylus works,
  // and a line with the keys that the help pages do not list.
  MapRect tab = map_tap_area(W, H, s, p.scheme);
  int keys_y = (tab.w > 0 ? tab.y - 2 * s : H) - 13 * s;
  if (tab.w > 0) {
    Box t = box_of(tab);
    plate(c, t, s);
    draw_text_centre(c, FACE_BOLD, 11 * s, (t.x0 + t.x1) / 2, t.y0 + 5 * s, "Level map",
                     style::gold(), s);
  }
  draw_text_centre(c, FACE_SANS, 8 * s, W / 2, keys_y,
                   "L: level map   H: hint   Y: redo   Esc: back", rgb(200, 210, 245), s);
  int bottom = keys_y - 3 * s;
  if (!upright) title_block(c, p, Box{0, panel.y1, W, bottom}, true);
  return save_jpeg(c, dir + "intro.jpg", JPEG_QUALITY);
}

bool write_loading(const Profile& p, const std::string& dir) {
  Canvas c(p.w, p.h, style::sky_top());
  backdrop(c, p, 7);
  int s = p.scale;
  int lh = std::min(p.h / 6, int(p.w / 4.8f));
  logo(c, p.w / 2, p.h / 2 - lh / 2, lh);
  draw_text_centre(c, FACE_SANS, 11 * s, p.w / 2, p.h / 2 + lh / 2 + 6 * s, "Loading...",
                   rgb(200, 210, 245), s);
  return save_jpeg(c, dir + "loading.jpg", JPEG_QUALITY);
}

// The on-screen direction pad at the game's hit rectangles.
void direction_pad(Canvas& c, const Profile& p) {
  int s = p.scale;
  // Where the game takes the pad's taps; code: the arrow cell of the key's way.
  struct Key {
    int x, y, w, h, code;
  } keys[4];
  for (int i = 0; i < 4; i++) {
    const ScreenPadKey& k = screen_pad_keys[i];
    int code = k.dx > 0 ? 10 : k.dy < 0 ? 11 : k.dx < 0 ? 12 : 13;
    keys[i] = Key{k.left, k.top, PAD_KEY_W, PAD_KEY_H, code};
  }
  float u = float(s);
  // A round base behind the four keys.
  Mask base = rounded_rect_mask(c.w, c.h, 27 * u, 247 * u, 207 * u, 318 * u, 14 * u);
  paint(c, blur(base, 2 * s), 0, 0, rgb(0, 0, 8), 0.5f);
  paint(c, base, 0, 0, rgb(26, 28, 60), 0.8f);
  for (const Key& k : keys) {
    float x0 = k.x * u + u, y0 = k.y * u + u, x1 = (k.x + k.w) * u - u, y1 = (k.y + k.h) * u - u;
    if (y1 > c.h) continue;
    Mask sh = rounded_rect_mask(c.w, c.h, x0, y0 + 2 * u, x1, y1 + 2 * u, 7 * u);
    paint(c, blur(sh, s), 0, 0, rgb(0, 0, 6), 0.7f);
    Mask body = rounded_rect_mask(c.w, c.h, x0, y0, x1, y1, 7 * u);
    paint_gradient(c, body, 0, 0, rgb(96, 108, 170), rgb(40, 44, 92));
    Mask rim = body;
    cut_mask(rim, rounded_rect_mask(c.w, c.h, x0, y0 + 1.5f * u, x1, y1 + 1.5f * u, 7 * u));
    paint(c, rim, 0, 0, rgb(170, 184, 240), 0.8f);
    // The arrow: a triangle pointing the key's way.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = 8 * u;
    float ang = k.code == 10 ? 0 : k.code == 11 ? -1.5708f : k.code == 12 ? 3.14159f : 1.5708f;
    float xs[3], ys[3];
    for (int i = 0; i < 3; i++) {
      float a = ang + float(i) * 2.0944f;
      xs[i] = cx + r * std::cos(a);
      ys[i] = cy + r * std::sin(a);
    }
    Mask tri = polygon_mask(c.w, c.h, xs, ys, 3);
    paint(c, blur(dilate(tri, s), s), 0, 0, style::teal(), 0.5f);
    paint(c, tri, 0, 0, rgb(236, 250, 255));
  }
}

// The legend of the tall layout: each kind of cell with a line about it.
void legend(Canvas& c, const Profile& p, Box area) {
  int s = p.scale, C = 24 * s;
  struct Row {
    int codes[2];
    const char* text;
  } rows[6] = {{{3, 0}, "Numbers: leave a cell that many times"},
               {{10, 13}, "Arrows: one way in and out, then gone"},
               {{16, 19}, "Teleports: pairs share shape and colour"},
               {{17, 20}, "Each teleport works only once"},
               {{14, 0}, "Start: the ball sets off from here"},
               {{15, 0}, "Goal: enter it last, when all is clear"}};
  int row_h = C + 6 * s, px = 12 * s;
  int need = 26 * s + 6 * row_h;
  if (area.y1 - area.y0 < need || area.x1 - area.x0 < 200 * s) return;
  Box pl{area.x0, area.y0, area.x1, area.y0 + need + 8 * s};
  plate(c, pl, s);
  draw_text(c, FACE_BOLD, 13 * s, pl.x0 + 10 * s, pl.y0 + 7 * s, "The cells", style::gold(), s);
  for (int i = 0; i < 6; i++) {
    int y = pl.y0 + 28 * s + i * row_h, x = pl.x0 + 10 * s;
    for (int k = 0; k < 2; k++)
      if (rows[i].codes[k]) draw_cell(c, x + k * (C + 2 * s), y, s, rows[i].codes[k]);
    int ty = y + (C - int(px * 1.2f)) / 2;
    draw_text(c, FACE_SANS, px, x + 2 * C + 12 * s, ty, rows[i].text, style::text(), s);
  }
}

// The legend of a narrow side: small cells, a word each, on a plate.
void short_legend(Canvas& c, const Profile& p, Box area) {
  int s = p.scale, M = 16 * s, px = 8 * s;
  struct Row {
    int codes[2];
    const char* text;
  } rows[4] = {{{3, 0}, "Numbers"}, {{10, 13}, "Arrows"}, {{16, 19}, "Teleports"},
               {{14, 15}, "Start, goal"}};
  int row_h = M + 6 * s, need = 24 * s + 4 * row_h + 4 * s;
  int text_w = 0;
  for (const Row& r : rows) text_w = std::max(text_w, line_width(FACE_BOLD, px, r.text));
  int w = 6 * s + 2 * M + 2 * s + 6 * s + text_w + 6 * s;
  if (area.y1 - area.y0 < need || area.x1 - area.x0 < w) return;
  int x0 = (area.x0 + area.x1 - w) / 2;
  Box pl{x0, area.y0, x0 + w, area.y0 + need};
  plate(c, pl, s);
  draw_text(c, FACE_BOLD, 11 * s, pl.x0 + 6 * s, pl.y0 + 6 * s, "The cells", style::gold(), s);
  for (int i = 0; i < 4; i++) {
    int y = pl.y0 + 24 * s + i * row_h, x = pl.x0 + 6 * s;
    for (int k = 0; k < 2; k++)
      if (rows[i].codes[k]) small_cell(c, x + k * (M + 2 * s), y, s, rows[i].codes[k], false);
    draw_text(c, FACE_BOLD, px, x + 2 * M + 8 * s, y + (M - int(px * 1.2f)) / 2, rows[i].text,
              style::text(), s);
  }
}

// A button's tab: a plate whose edge stands 3 x scale clear of the label's ink.
// A side that comes that near a screen edge runs on past it, and a tab that
// reaches up to the board starts under it, so it hangs from the board's edge.
void button_plate(Canvas& c, const Profile& p, Box b, GameFont f) {
  int s = p.scale, m = 4 * s;  // the edge's rim is a scale wide
  const FontSheet& sh = font_sheet(f);
  Box t{b.x0 - m, b.y0 + sh.ink_top - m, b.x1 + m, b.y0 + sh.box_h + m};
  if (t.x0 <= m) t.x0 = -10 * s;
  if (t.x1 >= c.w - m) t.x1 = c.w + 10 * s;
  if (t.y0 <= m) t.y0 = -10 * s;
  if (t.y1 >= c.h - m) t.y1 = c.h + 10 * s;
  int board_bottom = p.board_y() + 10 * p.cell();
  if (t.y0 < board_bottom + m && b.y0 >= board_bottom) t.y0 = board_bottom - 10 * s;
  plate(c, t, s);
}

bool write_game_background(const Profile& p, const std::string& dir) {
  int s = p.scale, C = p.cell(), W = p.w, H = p.h;
  Canvas c(W, H, style::sky_top());
  backdrop(c, p, 11);
  int bx = p.board_x(), by = p.board_y(), B = 10 * C;
  // The pad's keys stand at their hit rectangles in every layout; where those
  // fall under the board (600 high) the board covers them.
  if (p.scheme == 1 && (p.tall() || p.short_screen())) direction_pad(c, p);
  // The buttons of the in-game menu, where the game prints them ("Sound Off",
  // the wider of the sound button's texts); the minimise and close buttons of
  // the hardware-button devices are the small ones.
  std::vector<Box> buttons, board_tabs, small;
  ButtonPlace places[INGAME_BUTTONS_MAX];
  int places_n = ingame_button_places(p.h, s, p.scheme, false, places);
  for (int i = 0; i < places_n; i++) {
    const ButtonPlace& b = places[i];
    bool is_small = b.font == BUTTON_FONT_VERDANA7;
    GameFont f = is_small ? FONT_VERDANA7 : FONT_VERDANA10;
    Box box = b.x < 0 ? text_right(f, b.right ? b.right : W, b.y, b.text)
                      : text_left(f, b.x, b.y, b.text);
    (is_small ? small : buttons).push_back(box);
  }
  if (p.tall()) {
    plate(c, Box{bx - 4 * s, by - 4 * s, bx + B + 4 * s, by + B + 4 * s}, s, 0.95f);
    if (!buttons.empty()) {
      Box all = none();
      for (const Box& b : buttons) add(all, b);
      plate(c, clip(pad(all, 6 * s), W, H), s);
    }
    for (const Box& b : small) button_plate(c, p, b, FONT_VERDANA7);
    int lx = bx + B + 24 * s;
    if (W - 20 * s - lx >= 200 * s) {
      legend(c, p, Box{lx, 104 * s, W - 20 * s, H});
      title_block(c, p, Box{0, 330 * s, W, H}, true, 80 * s);
    } else {
      // A narrow side (scale 2 on 800 x 600): the title over a short legend.
      Box side{bx + B + 10 * s, 104 * s, W - 8 * s, by + B};
      int th = std::min(26 * s, logo_height_for("QUINDLE", side.x1 - side.x0 - 8 * s));
      logo(c, (side.x0 + side.x1) / 2, side.y0 + th / 2, th, "QUINDLE", side.x1 - side.x0);
      short_legend(c, p, Box{side.x0, side.y0 + th + 10 * s, side.x1, side.y1});
    }
  } else if (p.short_screen()) {
    // A side panel beside the board, if the screen is wider than it.
    if (W > B) {
      plate(c, Box{B, -10 * s, W + 10 * s, H + 10 * s}, s, 0.75f);
      int top = p.scheme == 2 ? 4 * s : 26 * s, bottom = H - 20 * s;
      title_block(c, p, Box{B, top, W, bottom}, true);
      // A short screen has no Save&Quit button: its keys say how, top right.
      if (p.scheme == 4) {
        int cx = (B + W) / 2;
        draw_text_centre(c, FACE_BOLD, 8 * s, cx, 3 * s, "Q or Esc:", style::gold(), s);
        draw_text_centre(c, FACE_SANS, 8 * s, cx, 13 * s, "save & quit", rgb(200, 210, 245), s);
      }
    }
    for (const Box& b : buttons)
      if (b.x0 >= B) button_plate(c, p, b, FONT_VERDANA10);
    for (const Box& b : small) button_plate(c, p, b, FONT_VERDANA7);
    board_tabs = buttons;
    board_tabs.insert(board_tabs.end(), small.begin(), small.end());
  } else {
    // The control deck under the board, the pad on it, then the tabs.
    plate(c, Box{-10 * s, B, W + 10 * s, H + 10 * s}, s, 0.6f);
    if (p.scheme == 1) direction_pad(c, p);
    for (const Box& b : buttons)
      if (b.y0 >= B) button_plate(c, p, b, FONT_VERDANA10);
    if (p.scheme != 1) {
      int top = p.scheme == 2 ? B : 258 * s, bottom = p.scheme == 2 ? H : 304 * s;
      title_block(c, p, Box{0, top, W, bottom}, false);
    }
    board_tabs = small;  // the minimise and close buttons stand on the board's top row
  }
  // The board itself, drawn last so that it is exactly what the cells expect.
  // Where a label stands on it (Restart and Undo on a short screen), its
  // places give way to the label's tab, whole cells of it, the rest of the
  // board's edge running on to the screen's.
  bool tab_cell[10][10] = {};
  for (const Box& b : board_tabs) {
    if (b.x0 >= bx + B || b.x1 <= bx || b.y1 <= by || b.y0 >= by + B) continue;
    int x0 = std::max(0, (b.x0 - 3 * s - bx) / C), x1 = std::min(9, (b.x1 + 3 * s - bx) / C),
        y0 = std::max(0, (b.y0 - by) / C), y1 = std::min(9, (b.y1 - 1 - by) / C);
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) tab_cell[x][y] = true;
    // A side on the screen's edge runs past it; the others end between places.
    auto edge = [&](int cell, int end, int inner, int outer) {
      return cell == end ? outer : inner;
    };
    Box t{edge(x0, 0, bx + x0 * C + s, -10 * s), edge(y0, 0, by + y0 * C + s, -10 * s),
          edge(x1, 9, bx + (x1 + 1) * C - s, W + 10 * s),
          edge(y1, 9, by + (y1 + 1) * C - s, H + 10 * s)};
    plate(c, t, s);
  }
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++)
      if (!tab_cell[x][y]) draw_cell_socket(c, bx + x * C, by + y * C, s);
  return save_jpeg(c, dir + "gra.jpg", JPEG_QUALITY);
}

bool write_question(const Profile& p, const std::string& dir) {
  int s = p.scale;
  Canvas c(p.w, p.h, style::sky_top());
  backdrop(c, p, 23);
  Box b = none();
  const char* lines[4] = {"Restart level", "Save & Quit", "ARE YOU SURE???", "/"};
  const QuestionRows r = ingame_question_rows(s);
  add(b, text_centre(p, FONT_VERDANA12, r.top, lines[0]));
  add(b, text_centre(p, FONT_VERDANA12, r.top, lines[1]));
  add(b, text_centre(p, FONT_VERDANA12, r.top + r.step, lines[2]));
  add(b, text_centre(p, FONT_VERDANA12, r.answers_y, lines[3]));
  add(b, text_left(FONT_VERDANA12, p.yes_x(), r.answers_y, "YES"));
  add(b, text_left(FONT_VERDANA12, p.no_x(), r.answers_y, "NO"));
  Box pl = clip(pad(b, 12 * s), p.w, p.h);
  plate(c, pl, s);
  // A big question mark above the plate where it fits.
  int room = pl.y0;
  if (room > 30 * s) {
    int h = std::min(room - 8 * s, 60 * s);
    logo(c, p.w / 2, pl.y0 / 2, h, "?");
  }
  if (p.h - pl.y1 > 40 * s) title_block(c, p, Box{0, pl.y1, p.w, p.h}, false);
  return save_jpeg(c, dir + "areyou.jpg", JPEG_QUALITY);
}

bool write_stuck(const Profile& p, const std::string& dir) {
  int s = p.scale;
  float k = roominess(p);
  auto S = [&](float v) { return int(v * float(s) * k); };
  Canvas c(p.w, p.h, style::sky_top());
  sky(c, 31, style::coral(), style::violet());
  drifting_tiles(c, s, tile_count(p));
  int cx = p.w / 2, cy = p.h / 2;
  int ph = S(110), pw = std::min(p.w - 16 * s, S(220));
  Box pl{cx - pw / 2, cy - ph / 2, cx + pw / 2, cy + ph / 2};
  plate(c, pl, s);
  // The ball, stopped.
  int C = S(28);
  draw_piece_frame(c, nullptr, cx - C / 2, pl.y0 + S(6), C, 2);
  int title_px = S(15);
  if (line_width(FACE_BOLD, title_px, "No moves left!") > pw - 12 * s) title_px = S(13);
  draw_text_centre(c, FACE_BOLD, title_px, cx, pl.y0 + S(40), "No moves left!", style::coral(), s);
  // Only a device with a stylus takes a tap there.
  draw_text_centre(c, FACE_SANS, S(10), cx, pl.y0 + S(64),
                   p.scheme == 1 ? "Tap or press a key" : "Press a key", style::text(), s);
  draw_text_centre(c, FACE_SANS, S(10), cx, pl.y0 + S(78), "to try this level again.",
                   style::text(), s);
  return save_jpeg(c, dir + "bad.jpg", JPEG_QUALITY);
}

bool write_level_banner(const Profile& p, const std::string& dir) {
  int s = p.scale;
  Canvas c(p.w, p.h, style::sky_top());
  backdrop(c, p, 41);
  // The digits stand where the game prints them, centred; their sheet is
  // smoothed towards the band's colour.
  const FontSheet& big = font_sheet(FONT_BRAVO80);
  int top = level_number_y(s);
  int y0 = top - 8 * s, y1 = top + big.box_h + 8 * s;
  for (int y = y0; y < y1; y++) {
    float t = float(y - y0) / float(y1 - y0);
    float edge = std::min(1.0f, std::min(t, 1 - t) * 8);
    for (int x = 0; x < p.w; x++) blend(c, x, y, rgb(30, 18, 60), edge);
  }
  fill_rect(c, 0, y0, p.w, s, style::gold(), 0.35f);
  fill_rect(c, 0, y1 - s, p.w, s, style::gold(), 0.35f);
  int lh = std::min(40 * s, (y0 - 12 * s));
  if (lh > 10 * s) logo(c, p.w / 2, y0 - lh / 2 - 6 * s, lh, "LEVEL");
  int below = p.h - y1;
  if (below > 30 * s)
    draw_text_centre(c, FACE_SANS, 10 * s, p.w / 2, y1 + std::min(below / 2, 30 * s) - 5 * s,
                     "Clear every cell, end on the star", rgb(200, 210, 245), s);
  return save_jpeg(c, dir + "level.jpg", JPEG_QUALITY);
}

// The end pictures: a festive sky (end1), a golden strip drawn at both sides
// (end2), and two banners that come in over them from the top (end3, end4).
void end_strip(Canvas& c, int x0, int w, int h, int scale) {
  vgradient(c, x0, 0, w, h, rgb(58, 30, 92), rgb(28, 14, 52));
  // Columns of small tiles in the game's colours, as many as the strip holds.
  int T = 12 * scale, gap = 4 * scale;
  // A wide strip (320 x 240) takes three columns of larger tiles.
  if (w > 40 * scale) T = std::min(24 * scale, (w - gap) / 3 - gap);
  int cols = std::max(1, (w - gap) / (T + gap));
  if (w < T + 2 * scale) T = std::max(4, w - 2 * scale);
  int used = cols * T + (cols - 1) * gap;
  const Rgb tints[5] = {style::gold(), style::coral(), style::teal(), style::violet(),
                        rgb(84, 160, 255)};
  for (int col = 0; col < cols; col++)
    for (int y = gap / 2, i = 0; y < h; y += T + gap, i++) {
      float x = float(x0) + float(w - used) / 2 + float(col * (T + gap));
      Canvas part = crop(c, int(x) - 2, y - 2, T + 4, T + 4);
      Mask tile = rounded_rect_mask(part.w, part.h, 2, 2, 2.0f + T, 2.0f + T, T * 0.22f);
      Rgb t = tints[(i + col * 2) % 5];
      paint_gradient(part, tile, 0, 0, mix(t, rgb(255, 255, 255), 0.35f), scale_rgb(t, 0.55f));
      paste(c, part, int(x) - 2, y - 2);
    }
  fill_rect(c, x0, 0, std::max(1, scale), h, rgb(255, 220, 140), 0.6f);
  fill_rect(c, x0 + w - std::max(1, scale), 0, std::max(1, scale), h, rgb(255, 220, 140), 0.6f);
}

void fireworks(Canvas& c, int scale, int count) {
  const Rgb cols[5] = {style::gold(), style::teal(), style::coral(), style::violet(),
                       rgb(176, 232, 72)};
  for (int i = 0; i < count; i++) {
    float cx = rnd() * c.w, cy = rnd() * c.h * 0.8f, r = scale * (18 + 30 * rnd());
    Rgb col = cols[i % 5];
    dot(c, cx, cy, scale * 2.5f, mix(col, rgb(255, 255, 255), 0.6f), 0.9f);
    int rays = 14;
    for (int k = 0; k < rays; k++) {
      float a = k * 6.2832f / rays + rnd() * 0.1f;
      for (float t = 0.35f; t < 1.0f; t += 0.08f) {
        float x = cx + std::cos(a) * r * t, y = cy + std::sin(a) * r * t;
        float v = (1.0f - t) * 1.2f;
        dot(c, x, y, scale * (0.6f + 1.0f * (1.0f - t)), mix(col, rgb(255, 255, 255), 0.3f),
            std::min(1.0f, v));
      }
    }
  }
}

// The end sequence shows end1, then end1 with the strip at both sides, then
// end3 and end4 one after the other, each cross-faded over the last. So that
// every frame of it looks intended, end3 and end4 are whole screens that
// repeat end1 and its two strips exactly, and both carry the same banner at
// the same place: end3 with its title and first line, end4 with all of them.
// Each cross-fade so only adds to the picture.
bool write_end_pictures(const Profile& p, const std::string& dir) {
  int s = p.scale, W = p.w, H = p.h, E = end_strip_x(p);
  int strip_w = std::max(s, W - E);
  bool ok = true;
  Canvas e1(W, H, style::sky_top());
  sky(e1, 53, style::gold(), style::violet());
  fireworks(e1, s, 7);
  drifting_tiles(e1, s, tile_count(p));
  int cs = art_scale(p), C = 24 * cs;
  // Between the strips, as the strips cover the sides.
  int inner_x0 = std::min(strip_w, E), inner_x1 = E, inner = inner_x1 - inner_x0;
  int cells = std::min(7, inner / C - 1);
  int showcase_y = H - C - 16 * s;
  if (cells > 2 && H > 220 * s)
    cell_showcase(e1, (inner_x0 + inner_x1) / 2 - cells * C / 2, showcase_y, cs, cells);
  ok = save_jpeg(e1, dir + "end1.jpg", JPEG_QUALITY) && ok;

  Canvas e2(strip_w, H, rgb(0, 0, 0));
  end_strip(e2, 0, strip_w, H, s);
  ok = save_jpeg(e2, dir + "end2.jpg", JPEG_QUALITY) && ok;

  // end1 with both strips, as the second composition shows it.
  Canvas base = e1;
  paste(base, e2, 0, 0);
  paste(base, e2, E, 0);
  // The banner: a plate between the strips, above the cells.
  const char* lines[4] = {"All thirty levels cleared.", "Every cell, every teleport,",
                          "every arrow: yours.", "Thank you for playing!"};
  int pad_x = 6 * s;
  int room = inner - 2 * pad_x;
  int px = std::max(8, std::min(int(12 * s * roominess(p)), room / 14));
  while (px > 8) {
    int widest = 0;
    for (const char* l : lines) widest = std::max(widest, line_width(FACE_BOLD, px, l));
    if (widest <= room - 8 * s) break;
    px--;
  }
  int lh = std::min(int(H * 0.12f), int((room - 8 * s) / 5.2f));
  int step = px * 3 / 2;
  int bottom_limit = cells > 2 && H > 220 * s ? showcase_y - 8 * s : H - 8 * s;
  int need = 10 * s + lh + 10 * s + 4 * step + 8 * s;
  int top = std::max(8 * s, (bottom_limit - need) / 2);
  Box banner{inner_x0 + pad_x, top, inner_x1 - pad_x, top + need};
  int cx = (inner_x0 + inner_x1) / 2;
  for (int k = 3; k <= 4; k++) {
    Canvas e = base;
    plate(e, banner, s, 0.88f);
    logo(e, cx, banner.y0 + 10 * s + lh / 2, lh, "WELL DONE!", room - 8 * s);
    int y = banner.y0 + 10 * s + lh + 10 * s;
    for (int i = 0; i < (k == 3 ? 1 : 4); i++) {
      draw_text_centre(e, i == 3 ? FACE_BOLD : FACE_SANS, px, cx, y, lines[i],
                       i == 3 ? style::gold() : style::text(), s);
      y += step;
    }
    ok = save_jpeg(e, dir + "end" + std::to_string(k) + ".jpg", JPEG_QUALITY) && ok;
  }
  return ok;
}

// The level map: a tile a state (locked, open, solved, solved cleanly), each
// also with the selection's ring, side by side in one sheet. The corners are
// the grid's colour, which the map picture lays under every place.
void star_mask(Mask& m, float cx, float cy, float r) {
  float xs[10], ys[10];
  for (int i = 0; i < 10; i++) {
    float a = -1.5708f + float(i) * 0.6283f, k = i % 2 ? r * 0.45f : r;
    xs[i] = cx + k * std::cos(a);
    ys[i] = cy + k * std::sin(a);
  }
  add_mask(m, polygon_mask(m.w, m.h, xs, ys, 10));
}

void check_mask(Mask& m, float x, float y, float size) {
  const float xs[6] = {x, x + size * 0.38f, x + size, x + size, x + size * 0.38f, x};
  const float ys[6] = {y + size * 0.55f, y + size * 0.9f,  y + size * 0.1f,
                       y + size * 0.35f, y + size * 1.15f, y + size * 0.8f};
  add_mask(m, polygon_mask(m.w, m.h, xs, ys, 6));
}

void lock_mask(Mask& m, float x, float y, float size) {
  add_mask(m, rounded_rect_mask(m.w, m.h, x, y + size * 0.42f, x + size, y + size, size * 0.12f));
  Mask bow = rounded_rect_mask(m.w, m.h, x + size * 0.18f, y, x + size * 0.82f, y + size * 0.7f,
                               size * 0.32f);
  cut_mask(bow, rounded_rect_mask(m.w, m.h, x + size * 0.33f, y + size * 0.15f, x + size * 0.67f,
                                  y + size * 0.7f, size * 0.17f));
  add_mask(m, bow);
}

void map_tile(Canvas& c, int x0, int T, int scale, int state, bool chosen) {
  const Rgb tops[4] = {rgb(58, 62, 96), rgb(70, 128, 226), rgb(38, 170, 156), rgb(222, 160, 44)};
  float u = float(scale), r = T * 0.2f;
  Canvas t = crop(c, x0, 0, T, T);
  Mask body = rounded_rect_mask(T, T, u, u, T - u, T - u, r);
  Rgb top = tops[state];
  paint_gradient(t, body, 0, 0, scale_rgb(top, 0.85f), scale_rgb(top, 0.42f));
  Mask rim = body;
  cut_mask(rim, rounded_rect_mask(T, T, u, 2 * u, T - u, T - u, r));
  paint(t, rim, 0, 0, mix(top, rgb(255, 255, 255), 0.5f), 0.8f);
  // The state's mark in the upper right corner, clear of the number; small
  // tiles (short screens) tell the state by their colour alone.
  Mask mark(T, T);
  float k = std::max(5.0f * u, T * 0.22f), mx = T - k - 3 * u, my = 3 * u;
  if (T >= 30 * scale) {
    if (state == 0) lock_mask(mark, mx, my, k * 0.85f);
    if (state == 2) check_mask(mark, mx, my, k);
    if (state == 3) star_mask(mark, mx + k / 2, my + k / 2, k * 0.6f);
  }
  paint(t, blur(mark, std::max(1, scale / 2)), int(u), int(u), rgb(0, 0, 10), 0.6f);
  paint(t, mark, 0, 0, state == 0 ? rgb(150, 156, 190) : rgb(255, 250, 226));
  if (chosen) {
    Mask ring = rounded_rect_mask(T, T, 0, 0, float(T), float(T), r + u);
    cut_mask(ring, rounded_rect_mask(T, T, 2.5f * u, 2.5f * u, T - 2.5f * u, T - 2.5f * u, r - u));
    paint(t, blur(ring, scale), 0, 0, style::orange(), 0.6f);
    paint(t, ring, 0, 0, style::gold());
  }
  paste(c, t, x0, 0);
}

bool write_map_tiles(const Profile& p, const MapLayout& l, const std::string& dir) {
  int T = l.tile;
  Canvas c(8 * T, T, style::board());
  for (int f = 0; f < 8; f++) map_tile(c, f * T, T, p.scale, f % 4, f >= 4);
  return save_jpeg(c, dir + "mapa_kafle.jpg", JPEG_QUALITY);
}


// The map picture: the back tab, the heading, a plate for the set's name, the
// grid's places, a plate for the chosen level and the keys' legend.
bool write_map(const Profile& p, const std::string& dir) {
  int s = p.scale;
  MapLayout l = map_layout(p.w, p.h, s);
  Canvas c(p.w, p.h, style::sky_top());
  backdrop(c, p, 61);
  Box back = box_of(l.back);
  plate(c, back, s);
  draw_text_centre(c, FACE_BOLD, 10 * s, (back.x0 + back.x1) / 2, back.y0 + 4 * s, "< Back",
                   style::text(), s);
  logo(c, l.title.x + l.title.w / 2, l.title.y + l.title.h / 2, 18 * s, "LEVELS", l.title.w);
  plate(c, pad(box_of(l.set_line), s), s, 0.95f);
  int gw = l.cols * l.tile + (l.cols - 1) * l.gap, gh = l.rows * l.tile + (l.rows - 1) * l.gap;
  Box grid{l.grid_x, l.grid_y, l.grid_x + gw, l.grid_y + gh};
  plate(c, pad(grid, 4 * s), s, 0.95f);
  fill_rect(c, grid.x0 - l.gap, grid.y0 - l.gap, gw + 2 * l.gap, gh + 2 * l.gap, style::board());
  for (int n = 1; n <= l.cols * l.rows; n++) {
    MapRect t = map_tile_rect(l, n);
    Mask m = rounded_rect_mask(t.w, t.h, float(s), float(s), float(t.w - s), float(t.h - s),
                               t.w * 0.2f);
    paint(c, m, t.x, t.y, style::socket());
  }
  plate(c, box_of(l.detail), s, 0.95f);
  for (int i = 0; i < l.legend_lines; i++)
    draw_text_centre(c, FACE_SANS, 8 * s, p.w / 2, l.legend.y + 2 * s + i * 11 * s,
                     map_legend_line(i, l.legend_lines, p.scheme), rgb(200, 210, 245), s);
  return write_map_tiles(p, l, dir) && save_jpeg(c, dir + "mapa.jpg", JPEG_QUALITY);
}
}  // namespace

int end_strip_x(const Profile& p) { return end_strip_x(p.h, p.scale); }

bool write_backgrounds(const Profile& p, const std::string& dir) {
  bool ok = write_loading(p, dir);
  ok = write_intro(p, dir) && ok;
  ok = write_game_background(p, dir) && ok;
  ok = write_question(p, dir) && ok;
  ok = write_stuck(p, dir) && ok;
  ok = write_level_banner(p, dir) && ok;
  ok = write_end_pictures(p, dir) && ok;
  ok = write_map(p, dir) && ok;
  return ok;
}
