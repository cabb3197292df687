// SPDX-License-Identifier: GPL-3.0-or-later
// A picture in the display's format and where it is drawn.
#pragma once
#include <SDL/SDL.h>

class sprite {
 public:
  float x = 0, y = 0;
  float frame_w = 0, frame_h = 0;
  int image_w = 0, image_h = 0;
  SDL_Surface* surface = nullptr;

  sprite() = default;
  ~sprite();
  sprite(const sprite&) = delete;
  sprite& operator=(const sprite&) = delete;

  int Load(const char* dir, const char* name, int colorkey);  // 0 ok, -1 failed
  void Blit();
  void ChooseBlit(int number);
  void BlitPart(int x, int y, int x1, int y1);
  void Alpha(int value);
};
