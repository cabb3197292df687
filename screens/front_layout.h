// SPDX-License-Identifier: GPL-3.0-or-later
// Where the front-end screens print their texts over the intro picture: pure
// functions of the screen's height and the scale, printed so by the game and
// drawn under so by the media generator.
#pragma once

// A column of lines: the first line's pen position and the step down to the next.
struct LineColumn {
  int x, y, step;
};
LineColumn main_menu_column(int height, int scale);  // the six entries
LineColumn credits_column(int height, int scale);    // the eight lines
// The new game question: its lines centred on the screen, from y down, and
// the row of its answers (at the questions' YES and NO, game/ingame_layout.h).
LineColumn new_game_question_column(int scale);
int new_game_answers_y(int scale);

// The options: three labels from (left, top) a row apart, each volume's "<"
// at volume_x with the number and ">" after it, the third row's value, "Exit".
struct OptionsLayout {
  int left, top, row;
  int volume_x, number_step, more_step;  // "<", then the number, then ">"
  int third_value_x;
  int exit_y;
};
OptionsLayout options_layout(int height, int scale);

// Where the end screen draws its second picture, a strip, the second time.
int end_strip_x(int height, int scale);

// The help pages: the text between left and right from top, a line apart,
// and the footer's two centred lines.
struct HelpLayout {
  int left, right, top, line;
  int footer_y[2];
};
HelpLayout help_layout(int height, int scale);
