// SPDX-License-Identifier: GPL-3.0-or-later
// Where the front-end screens print their texts (see front_layout.h). A
// display 600 high moves the columns right, clear of its wider border.
#include "screens/front_layout.h"

static bool tall(int height) { return height == 600; }

LineColumn main_menu_column(int height, int scale) {
  return {(tall(height) ? 80 : 40) * scale, 20 * scale, 30 * scale};
}

LineColumn credits_column(int height, int scale) {
  return {(tall(height) ? 80 : 36) * scale, 20 * scale, 22 * scale};
}

LineColumn new_game_question_column(int scale) { return {36 * scale, 30 * scale, 22 * scale}; }

int new_game_answers_y(int scale) { return 96 * scale; }

OptionsLayout options_layout(int height, int scale) {
  const int s = scale, left = (tall(height) ? 80 : 36) * s;
  return {left, 30 * s, 20 * s, left + 72 * s, 22 * s, 18 * s,
          (tall(height) ? 168 : 130) * s, 170 * s};
}

int end_strip_x(int height, int scale) {
  if (height == 600) return (50 - scale) * 16;
  if (height == 220) return 164;
  return 224 * scale;
}

HelpLayout help_layout(int height, int scale) {
  const int s = scale;
  return {(tall(height) ? 80 : 30) * s, (tall(height) ? 310 : 180) * s, (tall(height) ? 40 : 4) * s,
          12 * s, {180 * s, 192 * s}};
}
