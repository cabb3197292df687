// SPDX-License-Identifier: GPL-3.0-or-later
// Levels and the board: the level file, laying out a level, counting cells.
#include "game/level.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "game/hint.h"
#include "game/ingame_layout.h"
#include "game/motion.h"
#include "game/records.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/particles.h"
#include "gfx/video.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "res/archive.h"
#include "res/sound.h"

int board_origin_x, board_origin_y;

void place_board() { board_origin_x = board_origin_y = board_origin_for(screen_height); }

int level_table[11][11][31];
Board board;
int level_complete, stuck, cells_left, last_cell_code;

void burst_over_cell(int cell_px, int cell_py) {
  SDL_Rect area = {(Sint16)(board_origin_x + cell_px), (Sint16)(board_origin_y + cell_py),
                   (Uint16)CELL_PX, (Uint16)CELL_PX};
  spawn_burst(area, frame_rate);
}

void read_levels() {
  char path[256];
  if (!join_path(path, media_folder, "level.txt")) return;
  // A missing file is no fault (the boards stay empty); one that is there but
  // cannot be read, or is no regular file (a pipe would block), is reported.
  const char* why = nullptr;
  FILE* file = open_regular(path, &why);
  if (!file) {
    if (errno != ENOENT) fprintf(stderr, "Couldn't load %s: %s\n", path, why);
    return;
  }
  // A short file repeats its last byte; an empty one leaves every cell 0.
  signed char cell = 0;
  int first_unknown = 0;
  for (int level = 0; level < 30; level++)
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++) {
        int c = fgetc(file);
        if (c != EOF) cell = (signed char)c;
        level_table[x][y][level] = cell;
        if (cell > CELL_TELEPORT_3B && !first_unknown) first_unknown = level + 1;
      }
  fclose(file);
  // Such cells count as empty everywhere; a level designer wants to hear of it.
  if (first_unknown)
    fprintf(stderr, "level.txt: level %d holds cell codes above 21, taken as empty\n",
            first_unknown);
}

void start_level() {
  switch_music("qd_gra.mod");
  set_phase("faza1");
  set_screen("gra");
  undo_count = 0;
  forget_redo();
  hint_cancel();  // a restart, or the next level: the answer was about the last play
  tally = PlayTally{0, false, 0};
  lay_out_level();
}

void draw_level_banner() {
  level_picture.Blit();
  bravo80.x = 0;
  bravo80.y = (float)level_number_y(ui_scale);
  format_number(current_level);
  bravo80.print_line(number_text, ALIGN_CENTER, 0, 0);
}

// The table slot of the current level; a number outside 1..30 never reads past it.
static int level_index() {
  int index = current_level - 1;
  if (index < 0) index = 0;
  if (index > 30) index = 30;
  return index;
}

void lay_out_level() {
  play_sfx(SFX_LEVEL, 2);
  prepare_layers(draw_level_banner);

  start_zoom_in(frame_rate, SLIDE_FROM_BELOW_RIGHT, 120 * ui_scale, 120 * ui_scale, 0.0, 1.0);

  int index = level_index();
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      board[x][y] = level_table[x][y][index];
      if (board[x][y] == CELL_START) {
        piece_sprite.x = (float)(board_origin_x + x * CELL_PX);
        piece_sprite.y = (float)(board_origin_y + y * CELL_PX);
      }
    }

  reset_input();
  move_direction = 0;
  move_ticks_left = 0;
  piece_frame = 0.0f;
  clear_bursts();
  level_complete = 0;
  stuck = 0;
}

void count_cells() {
  cells_left = count_board_cells(board, &last_cell_code);
  if (cells_left == 1 && last_cell_code == CELL_GOAL) level_complete = 1;
}

void level_board(int number, Board out) {
  memset(out, 0, sizeof(Board));
  if (number < 1 || number > 31) return;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) out[x][y] = level_table[x][y][number - 1];
}
