// Application frame: entry, start-up, the main loop and its shared state.
#pragma once

extern bool running;                // main loop goes on while true
extern bool suspended;              // no screen handler runs while true
extern char current_screen[32];     // "intro", "gra", ...
extern char current_phase[64];      // "faza1", ...
extern int board_origin_x, board_origin_y;
// The board's top-left corner for the open display: (60, 60) when it is 600 high.
void place_board();

void set_screen(const char* name);
void set_phase(const char* name);
bool phase_is(const char* name);
bool screen_is(const char* name);

void minimize_game();
void restore_after_minimize();

// Runs the handler named by current_screen (no handler for unknown names).
void run_screen_handler();

// The whole program: options, start-up, main loop, shutdown. Returns the exit status.
int quindle_main(int argc, char** argv);
