// SPDX-License-Identifier: GPL-3.0-or-later
// Texts the game prints that the pictures and fonts are fitted to.
#include "tools/mediagen/texts.h"

// Holds the help pages as constant strings, each joined by the compiler from adjacent literals, so
// the space ending a piece is what separates words across the break.
const char* const help_page1 =
    "Your aim is to clear all the cells. You begin each level on the cell \"start\" and finish "
    "on the cell \"goal\". You can enter the field \"goal\" only after destroying all cells on "
    "the board. The number you can see on some cells shows how many times you must visit it to "
    "destroy the cell. (eg. leaving the cell with the number \"4\" makes it turn into \"3\"). "
    "On some cells you can see the arrows.  ";
// The extern declaration in the header gives these const pointers external linkage; without it
// they would be local here.
const char* const help_page2 =
    "When you are in the \"arrow cell\" you can move only in the direction the arrow shows. "
    "When you leave that cell it will be destroyed. The last type of cells are teleports, which "
    "are in pairs - one of it will immediately send you to the second teleport cell (they work "
    "only once).";
