// SPDX-License-Identifier: GPL-3.0-or-later
// The level map's layout: a grid of six a row between the heading and the
// plates of the chosen level and the keys.
#include "screens/map_layout.h"
#include <algorithm>

// Lays the map out from the edges inwards: the legend is measured up from the bottom, the detail
// plate stands on top of it, and the grid gets what is left under the set's line. The tile size,
// gap and origin found here are all map_tile_rect needs to place a level, so drawing and
// hit-testing agree when both start from the same layout.
MapLayout map_layout(int width, int height, int scale) {
  const int u = scale;
  MapLayout l{};
  l.cols = 6;
  l.rows = 5;
  l.back = MapRect{4 * u, 3 * u, 44 * u, 20 * u};
  l.title = MapRect{width / 2 - 60 * u, 2 * u, 120 * u, 22 * u};
  l.set_line = MapRect{8 * u, 27 * u, width - 16 * u, 19 * u};
  l.legend_lines = height >= 300 * u ? 2 : 1;
  int legend_h = l.legend_lines * 11 * u + 4 * u;
  l.legend = MapRect{8 * u, height - legend_h - 2 * u, width - 16 * u, legend_h};
  l.detail = MapRect{8 * u, l.legend.y - 35 * u, width - 16 * u, 32 * u};
  l.gap = 3 * u;
  int top = 53 * u, bottom = l.detail.y - 5 * u;
  int across = (width - 16 * u - (l.cols - 1) * l.gap) / l.cols;
  int down = (bottom - top - (l.rows - 1) * l.gap) / l.rows;
  // The tighter direction decides, which keeps tiles square: 320 x 240 at scale 1 leaves 48 across
  // and 23 down, so tiles are 23 and show no records.
  l.tile = std::max(8 * u, std::min(across, down));
  int grid_w = l.cols * l.tile + (l.cols - 1) * l.gap;
  int grid_h = l.rows * l.tile + (l.rows - 1) * l.gap;
  l.grid_x = (width - grid_w) / 2;
  l.grid_y = top + std::max(0, (bottom - top - grid_h) / 2);
  l.records_on_tiles = l.tile >= 30 * u;
  return l;
}

MapRect map_tile_rect(const MapLayout& l, int level) {
  // Levels count from 1: level 8 gives i = 7, so column 1 of row 1.
  int i = level - 1;
  return MapRect{l.grid_x + (i % l.cols) * (l.tile + l.gap),
                 l.grid_y + (i / l.cols) * (l.tile + l.gap), l.tile, l.tile};
}

MapRect map_tap_area(int width, int height, int scale, int scheme) {
  if (scheme != 1) return MapRect{0, 0, 0, 0};
  return MapRect{width / 2 - 50 * scale, height - 30 * scale, 100 * scale, 24 * scale};
}

const char* map_legend_line(int line, int lines, int scheme) {
  static const char* const tap[2][2] = {
      {"Tap a level to play it   Keys: L, Esc back   H hint   Y redo", ""},
      {"Tap a level to play it, Back for the menu", "Keys: L, Esc back   H hint   Y redo"}};
  static const char* const keys[2][2] = {
      {"Return: play   L, Esc: back   H: hint   Y: redo", ""},
      {"Arrows: choose   Return: play   L, Esc: back", "In play: H hint, Y redo, U undo"}};
  // Both arguments index the tables below, so values outside them must return first.
  if (line < 0 || line > 1 || lines < 1 || lines > 2) return "";
  return (scheme == 1 ? tap : keys)[lines - 1][line];
}
