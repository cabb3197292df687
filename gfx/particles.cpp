// SPDX-License-Identifier: GPL-3.0-or-later
// Particle bursts: five emitter slots that spring from the cells the piece
// leaves. Each burst emits fifteen specks at once and a few more during its
// first second; the specks fly off, fade out and vanish.
#include "gfx/particles.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

Emitter emitters[5];
int burst_life[5];
sprite particle_sprite;

namespace {

// The runtime's generator, seeded at start-up. A width of 0 gives 0.
int random_below(int n) { return n > 0 ? rand() % n : 0; }

// Particles come from blocks kept for the whole run and go back to a list of
// spares, so bursts cost no allocation once the first few have run.
std::vector<std::unique_ptr<Particle[]>> particle_blocks;
Particle* spare_particles = nullptr;

Particle* take_particle() {
  if (!spare_particles) {
    const int BLOCK = 128;
    particle_blocks.emplace_back(new Particle[BLOCK]);
    Particle* block = particle_blocks.back().get();
    for (int i = 0; i < BLOCK; i++) block[i].next = i + 1 < BLOCK ? &block[i + 1] : nullptr;
    spare_particles = block;
  }
  Particle* p = spare_particles;
  spare_particles = p->next;
  return p;
}

void give_back(Particle* p) {
  p->next = spare_particles;
  spare_particles = p;
}

}  // namespace

void spawn_burst(const SDL_Rect& area, int frame_rate) {
  int slot = 0;
  while (slot < 5 && burst_life[slot] != 0) slot++;
  if (slot == 5) return;  // all five busy: this arrival shows no burst

  // Leftover particles of an expired burst stay in the list and fly on.
  Emitter& e = emitters[slot];
  e.emit_credit = 0;
  e.age = 0;
  e.duration = frame_rate;
  e.life = frame_rate;
  e.life_spread = (int)((float)frame_rate * 0.5f);
  e.fade_frames = (int)((float)frame_rate * 0.33333334f);
  e.speed = (1.0f / (float)frame_rate) * 10.0f;
  e.emit_rate = (1.0f / (float)frame_rate) * 15.0f;
  e.burst_count = 15;
  e.alpha_base = 250;
  e.alpha_spread = 500;
  e.angle_spread = 360;
  e.frame_count = 6;
  e.area_x = area.x;
  e.area_y = area.y;
  e.area_w = area.w;
  e.area_h = area.h;
  burst_life[slot] = 2 * frame_rate;
}

void run_bursts() {
  for (int s = 0; s < 5; s++)
    if (burst_life[s] > 0) {
      step_emitter(emitters[s]);
      draw_emitter(emitters[s]);
    }
}

void age_bursts() {
  for (int s = 0; s < 5; s++)
    if (burst_life[s] > 0) burst_life[s]--;
}

void clear_bursts() {
  for (int s = 0; s < 5; s++) {
    burst_life[s] = 0;
    free_particles(emitters[s]);
  }
}

void emit_particle(Emitter& e) {
  Particle* p = take_particle();
  // The order of the random draws is part of the look: keep it.
  p->x = (float)(e.area_x + random_below(e.area_w));
  p->y = (float)(e.area_y + random_below(e.area_h));
  p->speed = e.speed;
  p->alpha = random_below(e.alpha_spread) + e.alpha_base - e.alpha_spread / 2;
  float angle = (float)(random_below(e.angle_spread) - e.angle_spread / 2) * 0.017453292f;
  p->dx = (float)cos((double)angle);
  p->dy = (float)sin((double)angle);
  p->life = e.life + random_below(e.life_spread) - e.life_spread / 2;
  p->fade_step = e.fade_frames > 0 ? (float)(p->alpha / e.fade_frames) : 0.0f;
  p->frame = (float)random_below(e.frame_count);
  p->next = e.particles;
  e.particles = p;
}

void step_emitter(Emitter& e) {
  if (e.age == 0)
    for (int k = 0; k < e.burst_count; k++) emit_particle(e);
  if (e.age < e.duration) {
    e.emit_credit += e.emit_rate;
    if (e.emit_credit >= 1.0f) {
      // Whole particles only; the fraction is dropped, not carried.
      for (int k = 0; (float)k <= e.emit_credit - 1.0f; k++) emit_particle(e);
      e.emit_credit = 0;
    }
  }
  for (Particle* p = e.particles; p; p = p->next) {
    p->x += p->dx * p->speed;
    p->y += p->dy * p->speed;
    p->life -= 1;
    if (p->life < e.fade_frames) p->alpha -= (int)p->fade_step;
  }
  for (Particle** link = &e.particles; *link;) {
    Particle* p = *link;
    if (p->life < 0) {
      *link = p->next;
      give_back(p);
    } else {
      link = &p->next;
    }
  }
  e.age += 1;
}

void draw_emitter(Emitter& e) {
  for (Particle* p = e.particles; p; p = p->next) {
    particle_sprite.x = p->x;
    particle_sprite.y = p->y;
    particle_sprite.Alpha(p->alpha / 4);
    particle_sprite.ChooseBlit((int)p->frame);
  }
}

void free_particles(Emitter& e) {
  while (e.particles) {
    Particle* p = e.particles;
    e.particles = p->next;
    give_back(p);
  }
}
