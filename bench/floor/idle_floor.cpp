// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of an idle frame: what any SDL 1.2 program that stands still
// costs, measured beside the game by bench/whole-game.sh. It opens a window
// (or the dummy display) of the size asked for and SDL's audio output as the
// game does (22050 Hz, 16-bit stereo, 512 frames a block, a callback that
// writes silence), then 20 times a second pumps the events and flips the
// unchanged display, sleeping to each frame's deadline, until it is ended
// (SIGTERM, SIGINT or the window's close).
//
//   quindle_idle_floor WIDTH HEIGHT
#include <SDL/SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static volatile sig_atomic_t ending = 0;

static void end_on_signal(int) { ending = 1; }

static void silence(void*, Uint8* stream, int len) { memset(stream, 0, (size_t)len); }

int main(int argc, char** argv) {
  int w = argc > 2 ? atoi(argv[1]) : 480, h = argc > 2 ? atoi(argv[2]) : 640;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) {
    fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* screen = SDL_SetVideoMode(w, h, 0, SDL_SWSURFACE);
  if (!screen) {
    fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", w, h, SDL_GetError());
    return 1;
  }
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 40, 60, 90));
  SDL_AudioSpec want;
  memset(&want, 0, sizeof want);
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = silence;
  if (SDL_OpenAudio(&want, nullptr) < 0)
    fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
  else
    SDL_PauseAudio(0);
  signal(SIGTERM, end_on_signal);
  signal(SIGINT, end_on_signal);
  Uint32 deadline = SDL_GetTicks() + 50;
  while (!ending) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) ending = 1;
    SDL_Flip(screen);
    Uint32 now = SDL_GetTicks();
    if ((Sint32)(deadline - now) > 0) SDL_Delay(deadline - now);
    deadline += 50;
    if ((Sint32)(deadline - now) > 100) deadline = now + 50;
  }
  SDL_CloseAudio();
  SDL_Quit();
  return 0;
}
