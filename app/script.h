// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted runs: replayed input, virtual clock, per-frame trace, screenshots, recording.
#pragma once
#include <SDL/SDL.h>
#include <cstdio>

// Reads a script file whole (a regular file only); false with the reason in err.
bool script_read(const char* path, char* err, int err_size);
// Parses the script read (key names need SDL's video up); on a malformed line
// writes "line N: ..." into err and returns false.
bool script_parse(char* err, int err_size);
bool script_load(const char* path, char* err, int err_size);  // both at once
bool script_active();
void script_before_poll(int frame);   // applies lag; queues the input due as SDL events
void script_after_handler(int frame); // screenshots
bool script_finished(int frame);      // the run ends after this frame
bool trace_open(const char* path);
// One line after end_frame; the game's move in progress and undo count are
// passed in by the program.
void trace_frame(int frame, int move_direction, int undo_count);
void trace_close();
bool record_open(const char* path);
// Called by poll_input for each keyboard or mouse event the game takes.
void record_event(int frame, int sdl_type, int sym, int x, int y);
// Ends the recording with an "end" line at the last frame run.
void record_close(int frame);
// False once a trace or recording could not be written (reported when it happened).
bool outputs_written();
// Queue a key (SDL_KEYDOWN / SDL_KEYUP) or left-button (SDL_MOUSEBUTTONDOWN /
// SDL_MOUSEBUTTONUP) event as if the player had made it; false when SDL's
// queue is full.
bool push_key_event(int sdl_type, int sym);
bool push_button_event(int sdl_type, int x, int y);
// Queue a gamepad event of the first joystick: SDL_JOYHATMOTION (hat `number`,
// `value` an SDL_HAT_* position), SDL_JOYAXISMOTION (axis, value) or
// SDL_JOYBUTTONDOWN / SDL_JOYBUTTONUP (button).
bool push_pad_event(int sdl_type, int number, int value);
// Called by poll_input for each gamepad event of the first joystick.
void record_pad_event(int frame, const SDL_Event& event);
extern int script_frame;              // frame number of the main loop (1 = first)
