// The display and its three off-screen layers, and the copies between them.
#pragma once
#include <SDL/SDL.h>

extern SDL_Surface* screen;
extern SDL_Surface* screen2[3];
extern int screen_width, screen_height;

void open_video(const char* caption, int width, int height, int full_screen);
void reopen_video(const char* caption, int full_screen);
void flip();
void screen_screen2(int n);
void screen2_screen(int n);
void screen2_screen(int n, int pos_x, int pos_y);
void screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1);
void free_screen2();
void put_pixel(int x, int y, Uint32 pixel, SDL_Surface* surface);
void lock_surface(SDL_Surface* surface);
void unlock_surface(SDL_Surface* surface);
