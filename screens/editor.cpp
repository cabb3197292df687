// SPDX-License-Identifier: GPL-3.0-or-later
// The level editor: the board as the game draws it, a panel of brushes,
// buttons and the solver's verdict, test play and saving.
#include "screens/editor.h"
#include <SDL/SDL.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "game/level.h"
#include "game/motion.h"
#include "game/pack.h"
#include "game/title.h"
#include "game/verdict.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/frames.h"
#include "gfx/video.h"
#include "platform/files.h"
#include "platform/target.h"
#include "res/sound.h"
#include "screens/screens.h"

// Edits a pack of levels held in memory and shows one board with a panel beside or below it. On
// each live frame editor_screen takes a key, then a board click, then draws; the panel's buttons
// act while they are being drawn. Edits go into pack and call changed(), which marks the pack
// unsaved and the verdict stale; the solver runs only after the frame has been flipped.
// open_editor must succeed before the rest is used, because the code indexes pack.levels[current]
// without a check.
static const char kLegend[] = ".123456789>^<vSGABCabc";  // the brushes, by cell code
static const size_t kPackLimit = 1 << 20;
static const char kKeys[] =
    "Arrows: the cursor. A character of the row above places its cell "
    "(s and g too, 0 or Delete empties). Return paints the brush, Tab the next brush, "
    "a click paints or empties. F2: the name. Page Up, Page Down: the level; "
    "with Shift it moves. Insert: a new level, Ctrl+Delete removes it. "
    "F5: play it. Ctrl+S: save. Escape: leave.";

// levels and leads run in parallel: an insertion, erasure or swap in one is repeated at the same
// index in the other. Once opened, the pack keeps at least one level.
static LevelText pack;
static std::string pack_path;
static bool active, test_playing;
static int current;                 // the level shown
static int cursor_x, cursor_y;
static int brush = 1;               // the cell a click or Return paints
static bool naming;                 // keys type the level's name
static bool dirty;                  // changed since opened or saved
// Each is set by a first request to leave or to remove, and the second request acts. An edit or a
// change of level withdraws both.
static bool leave_asked, remove_asked;
static bool was_pressed;            // the pointer was down in the last frame
static char message[160];
static LevelVerdict verdict;
static bool verdict_due;            // the board changed: judged after it is shown

const LevelText& edited_pack() { return pack; }
bool editor_active() { return active; }
bool editor_test_playing() { return test_playing; }

static LevelDesign empty_level() {
  LevelDesign level;
  // Zero bytes give each cell code 0, the '.' of kLegend, and a name of length 0.
  memset(&level, 0, sizeof level);
  return level;
}

bool open_editor(const char* path) {
  pack_path = path;
  active = true;
  pack = LevelText();
  std::vector<unsigned char> data;
  const char* why = nullptr;
  if (!read_regular(path, kPackLimit, data, &why)) {
    // Only a file that does not exist starts a new pack. Another read error is refused, so that a
    // later save cannot replace a file that is there but could not be read.
    if (errno != ENOENT) {
      fprintf(stderr, "%s: %s\n", path, why);
      return false;
    }
    pack.preamble = "# Levels made with the Quindle editor.\n";
    pack.levels.push_back(empty_level());
    pack.leads.push_back("");
    snprintf(message, sizeof message, "A new pack: %s", path);
  } else {
    // split_level_text gets a plain char pointer, so the bytes need a terminator. The search below
    // leaves out this added byte and refuses a NUL within the file, where the text would seem to
    // end early.
    data.push_back(0);
    char err[256];
    if (memchr(data.data(), 0, data.size() - 1)) {
      fprintf(stderr, "%s: not a level text (it holds NUL bytes)\n", path);
      return false;
    }
    if (!split_level_text((const char*)data.data(), &pack, err, sizeof err)) {
      fprintf(stderr, "%s %s\n", path, err);
      return false;
    }
    // A text without levels still gets one, with its lead, so that index 0 is valid for cells()
    // and the panel.
    if (pack.levels.empty()) {
      pack.levels.push_back(empty_level());
      pack.leads.push_back("");
    }
    snprintf(message, sizeof message, "%s: %d level%s", path, (int)pack.levels.size(),
             pack.levels.size() == 1 ? "" : "s");
  }
  current = 0;
  verdict_due = true;
  return true;
}

// Compares the free width right of the board with the free height below it. With 80 pixels at the
// side and 60 below, the panel takes the side at full screen height; with 60 and 60 it goes below,
// at full width.
EditorLayout editor_layout() {
  int board = 10 * CELL_PX;
  int right = board_origin_x + board, bottom = board_origin_y + board;
  if (screen_width - right > screen_height - bottom)
    return {right, 0, screen_width - right, screen_height};
  return {0, bottom, screen_width, screen_height - bottom};
}

// ---- Editing

static Board& cells() { return pack.levels[current].cells; }

// Called after an edit to the pack. It also withdraws a pending question, so a confirmation given
// before the edit cannot leave or remove anything after it.
static void changed() {
  dirty = true;
  leave_asked = remove_asked = false;
  verdict_due = true;
}

// A start or a goal is one of a kind: placing it takes the old one away.
static void place(int x, int y, int code) {
  // After this scan no cell holds the code, not even the target, so the early return below cannot
  // be taken for a start or goal and the removal is always recorded by changed().
  if (code == CELL_START || code == CELL_GOAL)
    for (int cx = 0; cx < 10; cx++)
      for (int cy = 0; cy < 10; cy++)
        if (cells()[cx][cy] == code) cells()[cx][cy] = CELL_EMPTY;
  if (cells()[x][y] == code) return;
  cells()[x][y] = code;
  changed();
}

void editor_type(int character) {
  // The special cases below override whatever design_char_code returned, so s and g place the
  // start and the goal. A code still negative after them places nothing.
  int code = design_char_code((char)character);
  if (character == 's') code = CELL_START;
  if (character == 'g') code = CELL_GOAL;
  if (character == '0' || character == ' ') code = CELL_EMPTY;
  if (code >= 0) place(cursor_x, cursor_y, code);
}

// The verdict belongs to one board, so showing another level asks for a new one. The dirty mark is
// left alone, since looking at a level is no edit; callers that did edit call changed() as well.
static void show_level(int index) {
  current = index;
  naming = false;
  leave_asked = remove_asked = false;
  verdict_due = true;
}

static void add_level() {
  if (pack.levels.size() >= LEVEL_COUNT) {
    snprintf(message, sizeof message, "A pack holds at most %d levels", LEVEL_COUNT);
    return;
  }
  // The new level goes right after the one shown: with index 2 shown it gets index 3, and the
  // message says "Level 4 added".
  pack.levels.insert(pack.levels.begin() + current + 1, empty_level());
  pack.leads.insert(pack.leads.begin() + current + 1, "");
  show_level(current + 1);
  changed();
  snprintf(message, sizeof message, "Level %d added", current + 1);
}

static void remove_level() {
  // The first call only asks. The flag lasts until the second call, unless changed() or show_level
  // clears it in between.
  if (!remove_asked) {
    remove_asked = true;
    snprintf(message, sizeof message, "Remove level %d? Press Delete again", current + 1);
    return;
  }
  // The last remaining level is emptied instead of erased, which keeps the pack from running out
  // of levels.
  if (pack.levels.size() == 1) {
    pack.levels[0] = empty_level();
  } else {
    pack.levels.erase(pack.levels.begin() + current);
    pack.leads.erase(pack.leads.begin() + current);
  }
  // Written before show_level changes current, so the number is that of the removed level.
  // Removing index 4 of five leaves four levels, and index 3 is shown; from the middle, the next
  // level moves into the same index.
  snprintf(message, sizeof message, "Level %d removed", current + 1);
  show_level(current < (int)pack.levels.size() ? current : current - 1);
  changed();
}

// Swaps the level with its neighbour and keeps showing it: index 2 moved by -1 becomes index 1,
// reported as "Now level 2". At either end nothing happens.
static void move_level(int by) {
  int to = current + by;
  if (to < 0 || to >= (int)pack.levels.size()) return;
  std::swap(pack.levels[current], pack.levels[to]);
  std::swap(pack.leads[current], pack.leads[to]);
  show_level(to);
  changed();
  snprintf(message, sizeof message, "Now level %d", to + 1);
}

static void save_pack() {
  std::string text = join_level_text(pack);
  int error = write_whole_file(pack_path.c_str(), text.data(), text.size());
  // dirty is cleared only when the write succeeded, so after a failure leave() still asks before
  // dropping the changes.
  if (error == 0) {
    dirty = false;
    save_written();  // in the browser: kept in its storage
    snprintf(message, sizeof message, "Saved %s", pack_path.c_str());
  } else {
    snprintf(message, sizeof message, "Couldn't save %s: %s", pack_path.c_str(),
             strerror(error));
    fprintf(stderr, "%s\n", message);
  }
}

// Plays the level being edited from its start, as the game plays level 1 of
// a pack of one; the end of play comes back here.
static void test_play() {
  // Level 1 has its cells at index 0 of the table's last dimension but its name at index 1 of
  // level_names. The whole table is cleared first, so no cells of other levels stay behind.
  memset(level_table, 0, sizeof level_table);
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) level_table[x][y][0] = cells()[x][y];
  clean_name(pack.levels[current].name, level_names[1], LEVEL_NAME_MAX);
  level_count = 1;
  current_level = 1;
  test_playing = true;
  snprintf(message, sizeof message, "Back from play");
  start_level();
}

static void leave() {
  // With unsaved changes the first call only asks and the second stops the run. A saved pack is
  // left at once.
  if (dirty && !leave_asked) {
    leave_asked = true;
    snprintf(message, sizeof message, "Not saved: Escape again leaves, Ctrl+S saves");
    return;
  }
  running = false;
}

// Edits the name in place, within the pack. With n characters, the new one goes to index n and the
// terminator to n + 1, hence the limit on n + 1. A space is refused as the first character, and
// only printable ASCII is taken.
static void type_name(int sym, int character) {
  char* name = pack.levels[current].name;
  size_t n = strlen(name);
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_TAB || sym == SDLK_F2) {
    naming = false;
  } else if (sym == SDLK_BACKSPACE) {
    if (n > 0) name[n - 1] = 0;
    changed();
  } else if (character >= 32 && character < 127 && n + 1 < DESIGN_NAME_MAX &&
             !(n == 0 && character == ' ')) {
    name[n] = (char)character;
    name[n + 1] = 0;
    changed();
  }
}

static bool held(int modifier) { return (input.modifiers & modifier) != 0; }

// The character a key gives: the desktop's own when it tells one, else that
// of a US keyboard, with Shift held as the key table shows it (scripts).
static int key_character(int sym) {
  int c = input.last_char;
  if (c > 0 && c < 127) return c;
  if (sym < 32 || sym >= 127) return 0;
  if (!held(KMOD_SHIFT)) return sym;
  if (sym >= 'a' && sym <= 'z') return sym - 'a' + 'A';
  // The two strings pair up by position: '.' gives '>' and '6' gives '^', both brushes of the
  // legend. A key not listed, such as the backslash, comes back unchanged. sym is at least 32
  // here, so strchr cannot match the terminator.
  static const char plain[] = "1234567890-=[];',./`", shifted[] = "!@#$%^&*()_+{}:\"<>?~";
  const char* p = strchr(plain, sym);
  return p ? shifted[p - plain] : sym;
}

static void take_key(int sym) {
  int character = key_character(sym);
  // While a name is typed it gets every key, so Delete, the arrows and the letters do not reach
  // the board.
  if (naming) return type_name(sym, character);
  bool ctrl = held(KMOD_CTRL);
  // Browsers keep Ctrl+Page Up/Down for their tabs: Shift moves levels too.
  bool moving = ctrl || held(KMOD_SHIFT);
  switch (sym) {
    // Adding 9 steps back by one with wrapping: 0 becomes 9 and 5 becomes 4. Subtracting 1 would
    // give -1 at the edge, since % keeps the sign in C++.
    case SDLK_LEFT: cursor_x = (cursor_x + 9) % 10; return;
    case SDLK_RIGHT: cursor_x = (cursor_x + 1) % 10; return;
    case SDLK_UP: cursor_y = (cursor_y + 9) % 10; return;
    case SDLK_DOWN: cursor_y = (cursor_y + 1) % 10; return;
    case SDLK_PAGEUP: return moving ? move_level(-1) : show_level(current > 0 ? current - 1 : 0);
    case SDLK_PAGEDOWN:
      if (moving) return move_level(1);
      return show_level(current + 1 < (int)pack.levels.size() ? current + 1 : current);
    case SDLK_INSERT: return add_level();
    case SDLK_DELETE: return ctrl ? remove_level() : place(cursor_x, cursor_y, CELL_EMPTY);
    case SDLK_BACKSPACE: return place(cursor_x, cursor_y, CELL_EMPTY);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return place(cursor_x, cursor_y, brush);
    case SDLK_TAB: brush = (brush + 1) % CELL_TELEPORT_3B + 1; return;
    case SDLK_F2: naming = true; return;
    case SDLK_F5: return test_play();
    default: break;
  }
  // Returns for any Ctrl combination, known or not; otherwise Ctrl+S would go on to editor_type
  // and place a start.
  if (ctrl) {
    if (sym == 's') save_pack();
    if (sym == 'n') add_level();
    if (sym == 'p') test_play();
    return;
  }
  editor_type(character);
}

// ---- Drawing

static Uint32 colour(int r, int g, int b) { return SDL_MapRGB(screen->format, r, g, b); }

static void fill(int x, int y, int w, int h, Uint32 c) {
  // A negative size is cut to 0, because the cast to Uint16 would turn -1 into 65535.
  SDL_Rect r = {(Sint16)x, (Sint16)y, (Uint16)(w > 0 ? w : 0), (Uint16)(h > 0 ? h : 0)};
  fill_display(&r, c);
}

// The four bars of thickness t lie inside the rectangle and overlap at its corners, so the outer
// size stays w by h.
static void frame_rect(int x, int y, int w, int h, int t, Uint32 c) {
  fill(x, y, w, t, c);
  fill(x, y + h - t, w, t, c);
  fill(x, y, t, h, c);
  fill(x + w - t, y, t, h, c);
}

static void draw_board_and_cursor() {
  game_background.Blit();
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      if (!is_cell(cells()[x][y])) continue;
      cells_sprite.x = (float)(board_origin_x + x * CELL_PX);
      cells_sprite.y = (float)(board_origin_y + y * CELL_PX);
      // Sprite frames count from 0 and cell codes from 1, so code 1 is frame 0. Cells that is_cell
      // turns down leave the background showing.
      cells_sprite.ChooseBlit(cells()[x][y] - 1);
    }
  frame_rect(board_origin_x + cursor_x * CELL_PX, board_origin_y + cursor_y * CELL_PX, CELL_PX,
             CELL_PX, ui_scale, colour(255, 206, 84));
}

// Texts laid out left to right, a row at a time, within the panel.
struct Flow {
  EditorLayout area;
  // The pen position, and the height of the tallest font used so far in this row. It is 0 when
  // nothing is waiting to be stepped over, so new_row then leaves y where it is.
  int x, y, row;
};

static void new_row(Flow& f) {
  f.x = f.area.x;
  f.y += f.row;
  f.row = 0;
}

// Prints a word at the flow's place; true when it was clicked.
static bool word(Flow& f, Font& font, const char* text, int highlight, int gap) {
  int w = font.text_width(text);
  // Wraps only when something already stands in the row, so a word wider than the panel is still
  // printed at the left edge. In an area from 10 to 110, a 30 wide word at 90 would end at 120 and
  // moves down.
  if (f.x > f.area.x && f.x + w > f.area.x + f.area.w) new_row(f);
  font.x = (float)f.x;
  font.y = (float)f.y;
  font.highlight = highlight;
  font.print_line(text, ALIGN_LEFT, 0, 0);
  font.highlight = 0;
  f.x += w + gap;
  if (font.row_height > f.row) f.row = font.row_height;
  // Tests the stored click position, which says nothing about when the click came. Callers combine
  // the result with clicked_now().
  return font.hit(input.click_x, input.click_y);
}

static void paragraph(Flow& f, Font& font, const char* text) {
  if (f.x > f.area.x) new_row(f);
  if (!text[0]) return;
  font.x = (float)f.area.x;
  font.y = (float)f.y;
  font.highlight = 0;
  // The y that print_wrapped leaves in the font tells how far the text reached; the difference
  // moves the flow down by as much, however many lines it took.
  int rows_before = (int)font.y;
  font.print_wrapped(text, font.row_height - ui_scale, ALIGN_LEFT, f.area.x, f.area.x + f.area.w);
  f.y += (int)font.y - rows_before;
  f.row = 0;
}

// True only in the first frame of a press, as editor_screen stores the pointer's state after
// clicks have been handled. A held pointer therefore does not repeat a button or toggle a cell
// back and forth.
static bool clicked_now() { return input.stylus_down && !was_pressed; }

static void draw_panel() {
  EditorLayout a = editor_layout();
  int s = ui_scale;
  // The panel covers the game background's buttons: the editor has its own.
  fill(a.x, a.y, a.w, a.h, colour(20, 22, 50));
  frame_rect(a.x + s, a.y + s, a.w - 2 * s, a.h - 2 * s, s, colour(88, 96, 170));
  Flow f = {{a.x + 4 * s, a.y + 2 * s, a.w - 8 * s, a.h - 4 * s}, a.x + 4 * s, a.y + 2 * s, 0};
  bool click = clicked_now();
  for (int code = 0; code <= CELL_TELEPORT_3B; code++) {
    char glyph[2] = {kLegend[code], 0};
    // word() must come before the click test: it prints the glyph, and && would skip it in frames
    // without a click. Code 0 is offered too, as the brush that empties.
    if (word(f, verdana10, glyph, code == brush ? 1 : 0, 2 * s) && click) brush = code;
  }
  new_row(f);
  f.y -= 3 * s;  // the glyphs stand high in their rows
  struct Button {
    const char* text;
    void (*act)();
  } buttons[] = {
      {"<", [] { show_level(current > 0 ? current - 1 : 0); }},
      {">", [] { show_level(current + 1 < (int)pack.levels.size() ? current + 1 : current); }},
      {"New", add_level}, {"Delete", remove_level}, {"Name", [] { naming = !naming; }},
      {"Play", test_play}, {"Save", save_pack}};
  for (const Button& b : buttons)
    if (word(f, verdana7, b.text, 0, 8 * s) && click) {
      play_sfx(SFX_CLICK, 1);
      b.act();
      if (screen_is("gra")) return;  // test play has begun
    }
  new_row(f);
  char line[128];
  // Fetched after the buttons have acted, since New and Delete change the vector and can move its
  // elements or change current.
  const char* name = pack.levels[current].name;
  snprintf(line, sizeof line, "Level %d of %d%s%s%s%s", current + 1, (int)pack.levels.size(),
           name[0] || naming ? ": " : "", name, naming ? "_" : "", dirty ? " *" : "");
  paragraph(f, verdana7, line);
  paragraph(f, verdana7, verdict_due ? "Checking..." : verdict.text);
  paragraph(f, verdana7, message);
  // Where the panel has room (beside the board): the keys.
  if (f.y + 8 * verdana7.row_height < f.area.y + f.area.h) {
    f.y += verdana7.row_height;
    paragraph(f, verdana7, kKeys);
  }
}

void draw_editor() {
  draw_board_and_cursor();
  draw_panel();
}

// ---- The screen

void enter_editor() {
  // Also the way back from test play, through enter_intro. It undoes the one-level setup of
  // test_play by restoring level_count, while the level shown, the cursor and the unsaved edits
  // stay as they were.
  test_playing = false;
  level_count = (int)pack.levels.size();
  switch_music("intro.mod");
  set_phase("faza1");
  set_screen("edytor");
  prepare_layers(draw_editor);
  start_cross_fade(frame_rate / 2);
  reset_input();
  was_pressed = false;
}

// A click on the board paints the brush; on a cell that holds it already,
// it takes the cell away.
static void take_board_click() {
  int bx = input.click_x - board_origin_x, by = input.click_y - board_origin_y;
  // Negative offsets are refused before the division, which rounds towards zero: a click just left
  // of the board would otherwise land in column 0.
  if (bx < 0 || by < 0 || bx >= 10 * CELL_PX || by >= 10 * CELL_PX) return;
  cursor_x = bx / CELL_PX;
  cursor_y = by / CELL_PX;
  place(cursor_x, cursor_y, cells()[cursor_x][cursor_y] == brush ? CELL_EMPTY : brush);
}

void editor_screen() {
  fade.maluj();
  if (phase_is("faza1") && (fade.finished == 1 || fades_off == 1)) set_phase("faza2");
  if (phase_is("faza2")) {
    if (take_escape()) {
      // Escape while naming only ends the typing; leaving takes another press.
      if (naming) naming = false;
      else leave();
    } else if (input.key_pressed) {
      take_key(input.last_sym);
    }
    if (clicked_now()) take_board_click();
    // A key handled above can have started test play, which changes the screen, so the editor is
    // drawn only if it is still the current one.
    if (screen_is("edytor")) draw_editor();
    was_pressed = input.stylus_down;
  }
  flip();
  // Runs after the flip, so the new board and "Checking..." are already displayed while the solver
  // works. The result appears with the next frame drawn.
  if (verdict_due && screen_is("edytor") && phase_is("faza2")) {
    judge_level(cells(), &verdict);
    verdict_due = false;
  }
}
