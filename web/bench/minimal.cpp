// SPDX-License-Identifier: GPL-3.0-or-later
// The least an SDL page can do before its first frame, for `make web-bench`
// to measure the game's own start against: a video mode of the size given
// (width and height as arguments), one fill and one flip.
#include <SDL/SDL.h>
#include <emscripten.h>
#include <cstdlib>

int main(int argc, char** argv) {
  int w = argc > 2 ? atoi(argv[1]) : 240, h = argc > 2 ? atoi(argv[2]) : 320;
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Surface* screen = SDL_SetVideoMode(w, h, 32, SDL_SWSURFACE);
  if (!screen) return 1;
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 30, 40, 90));
  SDL_Flip(screen);
  EM_ASM({ Module.firstFrameAt = performance.now(); });
  return 0;
}
