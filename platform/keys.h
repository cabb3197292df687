// SPDX-License-Identifier: GPL-3.0-or-later
// Brings desktop key symbols to the handheld's device key numbers.
#pragma once

// Arrows 37..40, Return and keypad Enter 13, keypad 0..9 to 48..57,
// F1..F4 to 193..196, back-quote to 194. The characters % & ' ( carry the
// arrows' numbers as symbols and are moved out of their way (to 900 + symbol);
// every other symbol is returned unchanged.
int device_key_code(int sdl_sym);

// SDL 1.2's name of a key symbol ("left", "return", "[4]", "f1", "q"), as
// scripts and recordings write keys. The browser's SDL has numbers of its
// own and names no key, so there the names come from a table of ours.
const char* key_name(int sdl_sym);

// Whether a key symbol is a modifier (Shift, Ctrl, Alt, the locks...). SDL
// 1.2 numbers them in one run; the browser's SDL numbers them apart.
bool is_modifier_key(int sdl_sym);
