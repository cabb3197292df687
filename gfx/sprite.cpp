// Sprites: a picture converted once to the display's format, drawn whole, by
// frame of a sheet or in parts, at its position truncated to whole pixels.
#include "gfx/sprite.h"
#include <SDL/SDL_image.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include "app/app.h"
#include "gfx/video.h"
#include "platform/web.h"
#include "res/archive.h"

sprite::~sprite() {
  if (surface) SDL_FreeSurface(surface);
}

// The picture from the graphics archive, or the loose file when the archive
// lists nothing; null with SDL's error text set when it cannot be had.
static SDL_Surface* decode_picture(const char* path, const char* name) {
  if (graphics_archive.count == 0) return IMG_Load(path);
  int index = find_entry(graphics_archive, name);
  if (index < 0) {
    SDL_SetError("%s is not in the archive", name);
    return nullptr;
  }
  unsigned char* bytes = read_entry(graphics_archive, index);
  if (!bytes) return nullptr;
  SDL_Surface* picture = IMG_Load_RW(SDL_RWFromMem(bytes, graphics_archive.sizes[index]), 1);
  free(bytes);
  return picture;
}

int sprite::Load(const char* dir, const char* name, int colorkey) {
  char path[256];
  SDL_Surface* picture = nullptr;
  if (join_path(path, dir, name))
    picture = decode_picture(path, name);
  else
    SDL_SetError("path too long");
  if (!picture) {
    fprintf(stderr, "Couldn't load %s: %s\n", name, SDL_GetError());
    return -1;
  }
  if (surface) SDL_FreeSurface(surface);
  surface = convert_picture(picture, colorkey == 1);
  SDL_FreeSurface(picture);
  if (!surface) {
    fprintf(stderr, "Couldn't convert image: %s\n", SDL_GetError());
    return -1;
  }
  image_w = surface->w;
  image_h = surface->h;
  frame_w = (float)image_w;
  frame_h = (float)image_h;
  return 0;
}

// Toward zero to whole pixels; far-off values are held to what an int holds.
static int whole(float v) {
  if (!(v > (float)INT_MIN)) return INT_MIN;
  if (v >= (float)INT_MAX) return INT_MAX;
  return (int)v;
}

static SDL_Rect at(float x, float y) {
  SDL_Rect r = {(Sint16)whole(x), (Sint16)whole(y), 0, 0};
  return r;
}

void sprite::Blit() {
  SDL_Rect to = at(x, y);
  if (SDL_BlitSurface(surface, nullptr, screen, &to) < 0)
    fprintf(stderr, "Blit error: sprite::Blit()\n");
}

void sprite::ChooseBlit(int number) {
  if (number < 0) return;
  // A frame wider than the picture (or of no width) leaves no frame to draw.
  float per_row_f = (float)image_w / frame_w;
  if (!(per_row_f >= 1.0f)) return;
  int per_row = per_row_f < (float)INT_MAX ? (int)per_row_f : INT_MAX;
  int row = number / per_row, column = number % per_row;
  SDL_Rect from = {(Sint16)whole((float)column * frame_w), (Sint16)whole((float)row * frame_h),
                   (Uint16)whole(frame_w), (Uint16)whole(frame_h)};
  SDL_Rect to = at(x, y);
  if (SDL_BlitSurface(surface, &from, screen, &to) < 0)
    fprintf(stderr, "Blit error: sprite::ChooseBlit(int number)\n");
}

void sprite::BlitPart(int x_, int y_, int x1, int y1) {
  SDL_Rect from = {(Sint16)x_, (Sint16)y_, (Uint16)x1, (Uint16)y1};
  SDL_Rect to = at(x, y);
  if (SDL_BlitSurface(surface, &from, screen, &to) < 0)
    fprintf(stderr, "Blit error: sprite::BlitPart(int x, int y, int x1, int y1)\n");
}

void sprite::Alpha(int value) {
  // Uint8 keeps value modulo 256, negative values included.
  if (!surface || SDL_SetAlpha(surface, SDL_SRCALPHA, (Uint8)value) < 0)
    fprintf(stderr, "Alpha error: sprite::Alpha(int value)");
}
