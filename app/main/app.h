// SPDX-License-Identifier: GPL-3.0-or-later
// The program: its entry, start-up, and the main loop with its table of screens.
#pragma once

// Runs the handler named by current_screen (no handler for unknown names).
void run_screen_handler();

// The whole program: options, start-up, main loop, shutdown. Returns the exit status.
int quindle_main(int argc, char** argv);
