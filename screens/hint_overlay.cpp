// SPDX-License-Identifier: GPL-3.0-or-later
// The hint on the game screen: the h key asks, and the answer is drawn over
// the board, a ring on the cell to go to or a message on a band.
#include "screens/hint_overlay.h"
#include <SDL/SDL.h>
#include <cstdio>
#include "app/input.h"
#include "app/pacer.h"
#include "app/settings.h"
#include "game/hint.h"
#include "game/level.h"
#include "game/records.h"
#include "gfx/font.h"
#include "gfx/frames.h"
#include "gfx/video.h"

namespace {

// The frames the answer to the question numbered `shown_of` has stood, for
// the ring's beat.
int shown_frames;
int shown_of = -1;

void fill(int x, int y, int w, int h, Uint32 color) {
  SDL_Rect r = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
  fill_display(&r, color);
}

void outline(int x, int y, int size, int t, Uint32 color) {
  fill(x, y, size, t, color);
  fill(x, y + size - t, size, t, color);
  fill(x, y + t, t, size - 2 * t, color);
  fill(x + size - t, y + t, t, size - 2 * t, color);
}

// A ring around the cell that beats twice a second: dark edge, bright band.
void draw_marked_cell(int cx, int cy) {
  const int s = ui_scale, size = CELL_PX;
  int x = board_origin_x + cx * size, y = board_origin_y + cy * size;
  int beat = frame_rate >= 4 ? shown_frames / (frame_rate / 4) % 2 : 0;
  Uint32 dark = SDL_MapRGB(screen->format, 20, 16, 40);
  Uint32 bright = beat ? SDL_MapRGB(screen->format, 255, 255, 255)
                       : SDL_MapRGB(screen->format, 255, 200, 40);
  outline(x, y, size, s, dark);
  outline(x + s, y + s, size - 2 * s, (3 + beat) * s, bright);
}

// The message on a dark band across the board, in the half away from the piece.
void draw_message(const char* text) {
  const int s = ui_scale, width = 10 * CELL_PX;
  int w = verdana12.text_width(text);
  int row = verdana12.row_height > 0 ? verdana12.row_height : 14 * s;
  int middle = hint_asked().py >= 5 ? 5 * CELL_PX / 2 : 15 * CELL_PX / 2;
  int y = board_origin_y + middle - row / 2;
  fill(board_origin_x, y - 4 * s, width, row + 8 * s, SDL_MapRGB(screen->format, 20, 16, 40));
  verdana12.highlight = 0;
  verdana12.x = (float)(board_origin_x + (width - w) / 2);
  verdana12.y = (float)y;
  verdana12.print_line(text, ALIGN_LEFT, 0, 0);
}

}  // namespace

void hint_frame() {
  PlayState now;
  position_in_play(&now);
  if (char_key_down('h')) {
    input.keys[(int)'h'] = 0;  // one hint a press, though play frames read held keys
    hint_begin();
    tally.hint = true;
  } else if (hint_status() != HINT_IDLE && !same_position(now, hint_asked())) {
    hint_cancel();  // the player moved on, took a move back or redid one
  }
  hint_work_for_frame();
  if (hint_status() != HINT_DONE && hint_status() != HINT_THINKING) return;
  if (!screen) return;
  if (shown_of != hint_serial()) {  // a new question: its answer has not stood yet
    shown_of = hint_serial();
    shown_frames = 0;
  }

  char text[64];
  hint_text(text);
  if (hint_status() == HINT_DONE && hint_answer().winnable)
    draw_marked_cell(hint_answer().target_x, hint_answer().target_y);
  else
    draw_message(text);
  // The answer stands until play goes on (a move, undo, redo, restart); only
  // its frames are counted, for the ring's beat.
  if (hint_status() == HINT_DONE) shown_frames++;
}
