// SPDX-License-Identifier: GPL-3.0-or-later
// Particle bursts over the cells the piece leaves: five slots of emitters.
#pragma once
#include <SDL/SDL.h>
#include "gfx/sprite.h"

struct Particle {
  int life;
  float x, y, dx, dy, speed;
  // Starts at 0 to 499 and is drawn at a quarter of that, at most 124.
  int alpha;
  float fade_step;
  float frame;
  Particle* next;
};

struct Emitter {
  Particle* particles = nullptr;
  // At 40 frames a second it gains 0.375 a step; the third step emits one speck and drops the
  // 0.125 left.
  float emit_credit = 0;
  int age = 0, duration = 0, life = 0, life_spread = 0, fade_frames = 0;
  float speed = 0, emit_rate = 0;
  int burst_count = 0, alpha_base = 0, alpha_spread = 0, angle_spread = 0, frame_count = 0;
  int area_x = 0, area_y = 0, area_w = 0, area_h = 0;
};

extern Emitter emitters[5];
extern int burst_life[5];
extern sprite particle_sprite;  // a sheet of the specks' frames

// A burst over `area`, lasting as many frames as a second has at `frame_rate`;
// nothing when all five slots are busy.
void spawn_burst(const SDL_Rect& area, int frame_rate);
void run_bursts();
void age_bursts();
void clear_bursts();
void emit_particle(Emitter& e);
void step_emitter(Emitter& e);
void draw_emitter(Emitter& e);
void free_particles(Emitter& e);
