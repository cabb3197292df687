// SPDX-License-Identifier: GPL-3.0-or-later
// The minimise command and the return from it.
#include "app/minimize.h"
#include <SDL/SDL.h>
#include "app/screen_state.h"
#include "app/settings.h"
#include "platform/target.h"
#include "res/sound.h"

void minimize_game() {
  silence_audio();
  if (SDL_WasInit(SDL_INIT_VIDEO)) iconify_window();  // SDL 1.2 needs video up here
}

void restore_after_minimize() {
  suspended = false;
  if (sound_on) apply_stored_volumes(music_volume, sfx_volume);
}
