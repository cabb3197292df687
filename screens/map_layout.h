// SPDX-License-Identifier: GPL-3.0-or-later
// Where the level map's parts stand on a screen, and the intro's tab that
// opens it: pure functions of the screen's size, drawn so by the media
// generator and hit-tested so by the game.
#pragma once

struct MapRect {
  int x, y, w, h;
};

// The map's parts, in pixels.
struct MapLayout {
  int cols, rows;    // the grid: 6 x 5 places for up to 30 levels
  int tile, gap;     // a level's square and the room between two
  int grid_x, grid_y;
  MapRect back;      // the back tab (top left)
  MapRect title;     // the "LEVELS" heading
  MapRect set_line;  // the set's name, with the arrows that change it at its ends
  MapRect detail;    // the chosen level's name, state and record
  MapRect legend;    // the keys, drawn on the picture
  int legend_lines;  // 1 or 2
  bool records_on_tiles;  // tiles large enough to show moves against par
};
MapLayout map_layout(int width, int height, int scale);
MapRect map_tile_rect(const MapLayout& l, int level);  // level 1..30

// The tap area of the intro picture that opens the map, on the devices a
// stylus works (the hardware-button scheme); w = 0 elsewhere.
MapRect map_tap_area(int width, int height, int scale, int control_scheme);

// The map's key legend as the pictures show it, line by line ("" when none).
const char* map_legend_line(int line, int lines, int control_scheme);
