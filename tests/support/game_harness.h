// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the gameplay tests: a clean board, the piece on a cell, a small
// headless display, fonts with known glyph sizes, and frames run in-process with
// input pushed as SDL events, as the main loop would take it.
#pragma once
#include <SDL/SDL.h>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include "app/input.h"
#include "app/main/app.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/script.h"
#include "app/settings.h"
#include "game/level.h"
#include "game/motion.h"
#include "game/moves.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/particles.h"
#include "gfx/video.h"
#include "res/archive.h"
#include "screens/game_screen.h"
#include "screens/ingame_menu.h"
#include "tests/support/temp_dir.h"

namespace harness {

// Every glyph of the test fonts is this wide; a text of n characters without
// blanks is n * (GLYPH_W + 1) wide.
const int GLYPH_W = 7;

inline void clean_game(int scale = 1, int origin_x = 0, int origin_y = 0) {
  memset(board, 0, sizeof board);
  ui_scale = scale;
  board_origin_x = origin_x;
  board_origin_y = origin_y;
  frame_rate = 20;
  undo_count = 0;
  move_direction = 0;
  move_ticks_left = 0;
  piece_frame = 0;
  level_complete = stuck = 0;
  cells_left = last_cell_code = 0;
  clear_bursts();
}

inline void put_piece(int x, int y) {
  piece_sprite.x = (float)(board_origin_x + x * CELL_PX);
  piece_sprite.y = (float)(board_origin_y + y * CELL_PX);
}

inline int piece_column() {
  int cx, cy;
  piece_cell(&cx, &cy);
  return cx;
}
inline int piece_row() {
  int cx, cy;
  piece_cell(&cx, &cy);
  return cy;
}

inline SDL_Surface* blank_surface(int w, int h) {
  return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
}

inline void give_picture(sprite& s, int w, int h, float frame) {
  if (s.surface) SDL_FreeSurface(s.surface);
  s.surface = blank_surface(w, h);
  s.image_w = w;
  s.image_h = h;
  s.frame_w = s.frame_h = frame;
}

inline void make_font(Font& f, int row_height) {
  give_picture(f, 64, 2 * row_height, 0);
  f.frame_w = 64;
  f.frame_h = (float)(2 * row_height);
  memset(f.glyph_of, 0, sizeof f.glyph_of);
  f.glyph_count = 1;
  f.glyph_rect[0][0] = 0;
  f.glyph_rect[0][1] = 0;
  f.glyph_rect[0][2] = GLYPH_W;
  f.glyph_rect[0][3] = row_height;
  f.row_height = row_height;
  f.space_width = 4;
  f.highlight = 0;
}

// A headless display of the given size with pictures and fonts of known sizes.
inline void open_display(int width, int height, int scale = 1) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ui_scale = scale;
  if (screen) free_screen2();
  open_video("test", width, height, 0);
  give_picture(game_background, width, height, 0);
  give_picture(level_picture, width, height, 0);
  give_picture(question_background, width, height, 0);
  give_picture(bad_background, width, height, 0);
  give_picture(intro_picture, width, height, 0);
  for (sprite& p : end_pictures) give_picture(p, width, height, 0);
  give_picture(cells_sprite, 21 * 24 * scale, 24 * scale, (float)(24 * scale));
  give_picture(piece_sprite, 20 * 24 * scale, 24 * scale, (float)(24 * scale));
  give_picture(particle_sprite, 30 * scale, 5 * scale, (float)(5 * scale));
  make_font(verdana12, 19 * scale);
  make_font(verdana10, 16 * scale);
  make_font(verdana7, 11 * scale);
  make_font(bravo80, 80 * scale);
  input = InputState();
  reset_input();
}

// One frame of the main loop without its sleep.
inline void frame() {
  ++script_frame;
  poll_input();
  if (!suspended) run_screen_handler();
}
inline void frames(int n) {
  for (int i = 0; i < n; i++) frame();
}

inline void key_press(int sym) { push_key_event(SDL_KEYDOWN, sym); }
inline void key_release(int sym) { push_key_event(SDL_KEYUP, sym); }

inline void stylus_press(int x, int y) { push_button_event(SDL_MOUSEBUTTONDOWN, x, y); }
inline void stylus_release(int x, int y) { push_button_event(SDL_MOUSEBUTTONUP, x, y); }

// A tap: down in one frame, up in the next.
inline void tap(int x, int y) {
  stylus_press(x, y);
  frame();
  stylus_release(x, y);
  frame();
}

inline bool phase(const char* name) { return strcmp(current_phase, name) == 0; }
inline bool on_screen(const char* name) { return strcmp(current_screen, name) == 0; }

// Runs frames until the phase is reached; false after `limit` frames.
inline bool run_until_phase(const char* name, int limit = 400) {
  for (int i = 0; i < limit; i++) {
    if (phase(name)) return true;
    frame();
  }
  return phase(name);
}

// A level of the table filled from a picture: rows of ten characters, '.' empty,
// '1'..'9' numbers, '>' '^' '<' 'v' arrows, 'S' start, 'G' goal, 'a' 'b' 'c' the
// first cells of the teleport pairs and 'A' 'B' 'C' their partners.
inline int cell_of_char(char c) {
  switch (c) {
    case '>': return CELL_ARROW_RIGHT;
    case '^': return CELL_ARROW_UP;
    case '<': return CELL_ARROW_LEFT;
    case 'v': return CELL_ARROW_DOWN;
    case 'S': return CELL_START;
    case 'G': return CELL_GOAL;
    case 'a': return CELL_TELEPORT_1A;
    case 'b': return CELL_TELEPORT_2A;
    case 'c': return CELL_TELEPORT_3A;
    case 'A': return CELL_TELEPORT_1B;
    case 'B': return CELL_TELEPORT_2B;
    case 'C': return CELL_TELEPORT_3B;
    default: return c >= '1' && c <= '9' ? c - '0' : 0;
  }
}

inline void set_level(int number, const char* rows[10]) {
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++) level_table[x][y][number - 1] = cell_of_char(rows[y][x]);
}

inline void set_board(const char* rows[10]) {
  memset(board, 0, sizeof board);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++) board[x][y] = cell_of_char(rows[y][x]);
}

// A private media folder for the files the game writes (cont.tll, opt.tll).
class TempFolder {
 public:
  TempFolder() { snprintf(media_folder, sizeof media_folder, "%s", temp_.dir().c_str()); }
  std::string read(const char* name) const { return temp_.read(name); }
  const std::string& dir() const { return temp_.dir(); }

 private:
  TempDir temp_{"quindle_game"};
};

}  // namespace harness
