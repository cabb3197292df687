// Sprites: loading pictures in the display's format and drawing them.
#include "gfx/sprite.h"

sprite::~sprite() {
  if (surface) SDL_FreeSurface(surface);
}
int sprite::Load(const char*, const char*, int) { return -1; }
void sprite::Blit() {}
void sprite::ChooseBlit(int) {}
void sprite::BlitPart(int, int, int, int) {}
void sprite::Alpha(int) {}
