// SPDX-License-Identifier: GPL-3.0-or-later
// Keys' names and kinds as SDL 1.2 gives them.
#include "platform/keys.h"
#include <SDL/SDL.h>

const char* key_name(int sym) { return SDL_GetKeyName((SDLKey)sym); }

bool is_modifier_key(int sym) { return sym >= SDLK_NUMLOCK && sym <= SDLK_COMPOSE; }
