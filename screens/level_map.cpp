// SPDX-License-Identifier: GPL-3.0-or-later
// The level map: drawing it, its keys and taps, and its sets.
#include "screens/level_map.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "game/level.h"
#include "game/level_sets.h"
#include "game/pack.h"
#include "game/records.h"
#include "game/title.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/video.h"
#include "res/sound.h"
#include "screens/screens.h"

int map_selection = 1;
static int map_set;         // the set shown: the one in play, or a refused one
static bool on_set_line;    // the selection stands on the set's name

namespace {

MapLayout layout() { return map_layout(screen_width, screen_height, ui_scale); }

bool in(const MapRect& r, int x, int y) { return point_in_rect(x, y, r.x, r.y, r.w, r.h); }

// The line of the detail plate that says how level n stands.
void state_text(int n, int reached, char* out, size_t size) {
  int state = level_state(n, reached);
  const LevelRecord& r = records[n];
  if (state == LEVEL_LOCKED) {
    snprintf(out, size, "Not reached yet");
    return;
  }
  int par = level_par(n);
  if (state == LEVEL_OPEN) {
    if (par > 0)
      snprintf(out, size, "Open, not solved yet: par %d moves", par);
    else
      snprintf(out, size, "Open, not solved yet");
    return;
  }
  snprintf(out, size, "%s in %d moves, par %d%s, best %d.%d s",
           state == LEVEL_CLEAN ? "Solved cleanly" : "Solved", r.moves, par,
           r.hint ? ", with the hint" : "", r.tenths / 10, r.tenths % 10);
}

// The text cut at its end to fit `width` pixels of the font.
void fit_text(Font& font, const char* text, int width, char* out, size_t size) {
  snprintf(out, size, "%s", text);
  size_t n = strlen(out);
  while (n > 0 && font.text_width(out) > width) out[--n] = 0;
}

// Prints text from the pen, cut at the end so that it ends before `right`.
void print_fitted(Font& font, const char* text, int right) {
  char line[192];
  fit_text(font, text, right - (int)font.x, line, sizeof line);
  font.print_line(line, ALIGN_LEFT, 0, 0);
}

void draw_tile(const MapLayout& l, int n, int reached) {
  MapRect r = map_tile_rect(l, n);
  int state = level_state(n, reached);
  bool chosen = n == map_selection;
  map_tiles.frame_w = map_tiles.frame_h = (float)l.tile;  // a sheet of the layout's squares
  map_tiles.x = (float)r.x;
  map_tiles.y = (float)r.y;
  map_tiles.ChooseBlit(state + (chosen ? 4 : 0));
  const int u = ui_scale;
  format_number(n);
  bool record = l.records_on_tiles && state >= LEVEL_SOLVED;
  verdana10.highlight = chosen ? 1 : 0;
  verdana10.y = (float)(r.y + (record ? 3 * u : (r.h - 16 * u) / 2));
  verdana10.print_line(number_text, ALIGN_CENTER, r.x, r.x + r.w);
  if (record) {
    char moves[24];
    snprintf(moves, sizeof moves, "%d/%d", records[n].moves, level_par(n));
    verdana7.highlight = 0;
    verdana7.y = (float)(r.y + r.h - 14 * u);
    verdana7.print_line(moves, ALIGN_CENTER, r.x, r.x + r.w);
  }
}

void draw_detail(const MapLayout& l, int reached) {
  const int u = ui_scale, n = map_selection;
  const LevelSet& set = level_sets[map_set];
  char line[LEVEL_SET_TEXT + 64];
  if (set.refused)
    snprintf(line, sizeof line, "Refused: %s", set.name);
  else
    snprintf(line, sizeof line, "Level %d%s%s", n, level_names[n][0] ? ": " : "",
             level_names[n]);
  verdana10.highlight = 0;
  verdana10.x = (float)(l.detail.x + 6 * u);
  verdana10.y = (float)(l.detail.y + 2 * u);
  print_fitted(verdana10, line, l.detail.x + l.detail.w - 4 * u);
  if (set.refused)
    snprintf(line, sizeof line, "%s", set.reason);
  else
    state_text(n, reached, line, sizeof line);
  verdana7.highlight = 0;
  verdana7.x = (float)(l.detail.x + 6 * u);
  verdana7.y = (float)(l.detail.y + 19 * u);
  print_fitted(verdana7, line, l.detail.x + l.detail.w - 4 * u);
}

// The set's name, and arrows at the line's ends where there are more sets.
void draw_set_line(const MapLayout& l) {
  const LevelSet& set = level_sets[map_set];
  char line[96];
  if (set.refused)
    snprintf(line, sizeof line, "%s: refused", set.name);
  else
    snprintf(line, sizeof line, "%s: %d level%s", set.name, set.levels,
             set.levels == 1 ? "" : "s");
  const int u = ui_scale, left = l.set_line.x + 14 * u, right = l.set_line.x + l.set_line.w - 14 * u;
  char fitted[96];
  fit_text(verdana12, line, right - left, fitted, sizeof fitted);
  verdana12.highlight = on_set_line ? 1 : 0;
  verdana12.y = (float)l.set_line.y;
  verdana12.print_line(fitted, ALIGN_CENTER, left, right);
  verdana12.highlight = 0;
  if (map_set > 0) {
    verdana12.x = (float)(l.set_line.x + 4 * u);
    verdana12.print_line("<", ALIGN_LEFT, 0, 0);
  }
  if (map_set + 1 < level_set_count)
    verdana12.print_line(">", ALIGN_RIGHT, 0, l.set_line.x + l.set_line.w - 4 * u);
}

void draw_map() {
  MapLayout l = layout();
  int reached = level_reached();
  map_picture.Blit();
  draw_set_line(l);
  if (!level_sets[map_set].refused)
    for (int n = 1; n <= level_count; n++) draw_tile(l, n, reached);
  draw_detail(l, reached);
}

void click_sound() { play_sfx(SFX_CLICK, 1); }

void step_selection(int by) {
  int to = map_selection + by;
  if (to < 1 || to > level_count) return;
  click_sound();
  map_selection = to;
  input_handled();
}

// Starts the chosen level as Continue would, unless it is not reached yet.
// The level reached comes back when play returns to the menu.
void start_chosen() {
  if (level_state(map_selection, level_reached()) == LEVEL_LOCKED) return;
  click_sound();
  progress_floor = std::max(progress_floor, level_reached());
  current_level = map_selection;
  start_level();
}

// Shows the next or the previous set, and plays it unless it is refused.
void step_set(int by) {
  int to = map_set + by;
  if (to < 0 || to >= level_set_count) return;
  click_sound();
  input_handled();
  map_set = to;
  if (choose_level_set(to))
    map_selection = level_reached();
  else if (!level_sets[to].refused)
    map_set = current_set;  // the set in play owes a save that cannot be made yet
}

void act_on_set_line() {
  if (key_down(KEY_LEFT)) step_set(-1);
  if (key_down(KEY_RIGHT)) step_set(1);
  if ((key_down(KEY_DOWN) || action_key_down()) && !level_sets[map_set].refused) {
    click_sound();
    input_handled();
    on_set_line = false;
    map_selection = std::min(map_selection, level_count);
  }
}

void act_on_grid(const MapLayout& l) {
  if (key_down(KEY_LEFT)) step_selection(-1);
  if (key_down(KEY_RIGHT)) step_selection(1);
  if (key_down(KEY_UP)) {
    if (map_selection <= l.cols && level_set_count > 1) {
      click_sound();
      input_handled();
      on_set_line = true;
    } else {
      step_selection(-l.cols);
    }
  }
  if (key_down(KEY_DOWN)) step_selection(l.cols);
  if (action_key_down()) {
    input_handled();
    start_chosen();
  }
}

void act_on_input() {
  MapLayout l = layout();
  if (take_escape() || char_key_down('l')) {
    click_sound();
    clear_keys();
    return enter_intro();
  }
  if (on_set_line || level_sets[map_set].refused)
    act_on_set_line();
  else
    act_on_grid(l);
  if (!screen_is("mapa")) return;
  int x = input.click_x, y = input.click_y;
  if (x == 0 && y == 0) return;  // no click since the pointer was cleared
  clear_pointer();
  if (in(l.back, x, y)) {
    click_sound();
    return enter_intro();
  }
  if (in(l.set_line, x, y)) {
    // The line's left third shows the previous set, its right third the next.
    int third = l.set_line.w / 3;
    if (x < l.set_line.x + third) step_set(-1);
    if (x >= l.set_line.x + 2 * third) step_set(1);
    return;
  }
  if (level_sets[map_set].refused) return;
  for (int n = 1; n <= level_count; n++)
    if (in(map_tile_rect(l, n), x, y)) {
      map_selection = n;
      on_set_line = false;
      return start_chosen();
    }
}

}  // namespace

void enter_mapa() {
  find_level_sets();
  map_set = current_set;
  on_set_line = false;
  map_selection = std::min(std::max(level_reached(), 1), level_count);
  enter_screen("mapa", draw_map);
  start_cross_fade(frame_rate / 2);
}

void mapa_screen() {
  fade.maluj();
  if (fades_off == 1 && phase_is("faza1")) set_phase("faza2");
  if (phase_is("faza1")) {
    if (fade.finished == 1) set_phase("faza2");
  } else if (phase_is("faza2")) {
    draw_map();
    act_on_input();
  }
  flip();
}
