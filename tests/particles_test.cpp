// SPDX-License-Identifier: GPL-3.0-or-later
// Particle bursts: what a burst emits at 20 and 15 frames per second, how a
// particle fades and dies, the five slots and their reuse, and the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <set>
#include <vector>

#include "app/media.h"
#include "app/pacer.h"
#include "app/settings.h"
#include "game/level.h"
#include "gfx/particles.h"
#include "gfx/video.h"
#include "tests/support/display.h"

namespace {
// Allocations with new while counting_allocations is set.
bool counting_allocations = false;
int allocations = 0;
}  // namespace

// The replacement pair below is malloc and free underneath, which is what
// the compiler's mismatch warning cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  if (counting_allocations) allocations++;
  if (void* p = malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
#pragma GCC diagnostic pop

namespace {

int count(const Emitter& e) {
  int n = 0;
  for (Particle* p = e.particles; p; p = p->next) n++;
  return n;
}

class ParticlesTest : public DisplayTest {
 protected:
  void SetUp() override {
    srand(1234);
    ui_scale = 1;
    frame_rate = 20;
    board_origin_x = 40;
    board_origin_y = 60;
    SDL_FillRect(screen, nullptr, 0);
    // The particle picture: six 5 x 5 frames, frame f coloured (f + 1) * 40 in red.
    SDL_PixelFormat* f = screen->format;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 30, 5, 32, f->Rmask, f->Gmask,
                                          f->Bmask, 0);
    ASSERT_NE(s, nullptr);
    for (int fr = 0; fr < 6; fr++) {
      SDL_Rect r = {(Sint16)(fr * 5), 0, 5, 5};
      SDL_FillRect(s, &r, SDL_MapRGB(s->format, (Uint8)((fr + 1) * 40), 0, 0));
    }
    particle_sprite.surface = s;
    particle_sprite.image_w = 30;
    particle_sprite.image_h = 5;
    particle_sprite.frame_w = particle_sprite.frame_h = 5;
  }
  void TearDown() override {
    clear_bursts();
    SDL_FreeSurface(particle_sprite.surface);
    particle_sprite.surface = nullptr;
  }

  Uint8 red_at(int x, int y) {
    SDL_LockSurface(screen);
    Uint32 px = ((Uint32*)((Uint8*)screen->pixels + y * screen->pitch))[x];
    SDL_UnlockSurface(screen);
    Uint8 r, g, b;
    SDL_GetRGB(px, screen->format, &r, &g, &b);
    return r;
  }
};

TEST_F(ParticlesTest, SpawnSetsTheEmitterForTheFrameRate) {
  struct Case {
    int rate, life_spread, fade_frames;
    float speed, emit_rate;
  } cases[] = {{20, 10, 6, 0.5f, 0.75f}, {15, 7, 5, 0.6666667f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    clear_bursts();
    frame_rate = c.rate;
    ui_scale = 2;
    emitters[0].age = 9;
    emitters[0].emit_credit = 0.5f;
    burst_over_cell(48, 96);
    const Emitter& e = emitters[0];
    EXPECT_EQ(burst_life[0], 2 * c.rate);
    EXPECT_EQ(e.age, 0);
    EXPECT_EQ(e.emit_credit, 0.0f);
    EXPECT_EQ(e.duration, c.rate);
    EXPECT_EQ(e.life, c.rate);
    EXPECT_EQ(e.life_spread, c.life_spread);
    EXPECT_EQ(e.fade_frames, c.fade_frames);
    EXPECT_FLOAT_EQ(e.speed, c.speed);
    EXPECT_EQ(e.emit_rate, c.emit_rate);
    EXPECT_EQ(e.burst_count, 15);
    EXPECT_EQ(e.alpha_base, 250);
    EXPECT_EQ(e.alpha_spread, 500);
    EXPECT_EQ(e.angle_spread, 360);
    EXPECT_EQ(e.frame_count, 6);
    EXPECT_EQ(e.area_x, 40 + 48);
    EXPECT_EQ(e.area_y, 60 + 96);
    EXPECT_EQ(e.area_w, 48);
    EXPECT_EQ(e.area_h, 48);
    EXPECT_EQ(e.particles, nullptr);
  }
}

TEST_F(ParticlesTest, BurstEmitsFifteenAtOnceAndMoreDuringItsFirstSecond) {
  struct Case {
    int rate;
    std::vector<int> first;  // particles emitted in the frames of age 0, 1, ...
    int total;
  } cases[] = {
      // 15 at once, then one at ages 1, 3, ..., 19.
      {20, {15, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0}, 25},
      // 15 at once plus one, then one at ages 1 to 14.
      {15, {16, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    clear_bursts();
    frame_rate = c.rate;
    burst_over_cell(0, 0);
    int total = 0;
    for (int age = 0; age < 2 * c.rate; age++) {
      std::set<Particle*> old;
      for (Particle* p = emitters[0].particles; p; p = p->next) old.insert(p);
      run_bursts();
      age_bursts();
      int fresh = 0;
      for (Particle* p = emitters[0].particles; p; p = p->next) {
        if (old.count(p)) continue;
        fresh++;
        // New ones are stepped once in the frame they are emitted in.
        EXPECT_GE(p->life, (c.rate == 20 ? 15 : 12) - 1);
        EXPECT_GE(p->alpha, 0);
        EXPECT_LE(p->alpha, 499);
      }
      if (age < (int)c.first.size()) {
        EXPECT_EQ(fresh, c.first[age]) << "age " << age;
      }
      total += fresh;
    }
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(burst_life[0], 0);
    EXPECT_EQ(emitters[0].age, 2 * c.rate);
  }
}

TEST_F(ParticlesTest, EmittedParticlesFollowTheEmitter) {
  struct Case {
    int rate, min_life, max_life, fade_frames;
  } cases[] = {{20, 15, 24, 6}, {15, 12, 18, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    clear_bursts();
    frame_rate = c.rate;
    burst_over_cell(24, 48);
    Emitter& e = emitters[0];
    std::set<int> lives, frames, angles;
    emit_particle(e);
    Particle* first = e.particles;
    emit_particle(e);
    ASSERT_NE(e.particles, first);  // the newest heads the list
    ASSERT_EQ(e.particles->next, first);
    for (int i = 0; i < 2000; i++) emit_particle(e);
    for (Particle* p = e.particles; p; p = p->next) {
      ASSERT_GE(p->life, c.min_life);
      ASSERT_LE(p->life, c.max_life);
      lives.insert(p->life);
      ASSERT_GE(p->x, 40 + 24);
      ASSERT_LE(p->x, 40 + 24 + 23);
      ASSERT_EQ(p->x, std::floor(p->x));
      ASSERT_GE(p->y, 60 + 48);
      ASSERT_LE(p->y, 60 + 48 + 23);
      ASSERT_EQ(p->y, std::floor(p->y));
      ASSERT_GE(p->alpha, 0);
      ASSERT_LE(p->alpha, 499);
      ASSERT_EQ(p->fade_step, (float)(p->alpha / c.fade_frames));
      ASSERT_EQ(p->frame, std::floor(p->frame));
      ASSERT_GE(p->frame, 0);
      ASSERT_LE(p->frame, 5);
      frames.insert((int)p->frame);
      ASSERT_NEAR(p->dx * p->dx + p->dy * p->dy, 1.0, 1e-5);
      ASSERT_FLOAT_EQ(p->speed, e.speed);
      angles.insert((int)std::lround(std::atan2(p->dy, p->dx) * 180 / M_PI));
    }
    EXPECT_EQ((int)lives.size(), c.max_life - c.min_life + 1);
    EXPECT_EQ(frames.size(), 6u);
    // Whole degrees from -180 to 179.
    for (int a : angles) {
      EXPECT_GE(a, -180);
      EXPECT_LE(a, 180);
    }
    EXPECT_GT(angles.size(), 300u);
  }
}

// One particle as emitted with life 15 and alpha 60 at 20 frames per second.
Emitter single_particle_emitter() {
  Emitter e;
  e.duration = 0;  // no continuous emission
  e.burst_count = 1;
  e.life = 15;
  e.life_spread = 1;  // random(1) is 0
  e.fade_frames = 6;
  e.speed = 0.5f;
  e.alpha_base = 60;
  e.alpha_spread = 1;
  e.angle_spread = 1;  // angle 0: straight to the right
  e.frame_count = 1;
  e.area_x = 100;
  e.area_y = 50;
  e.area_w = e.area_h = 1;
  return e;
}

TEST_F(ParticlesTest, AParticleFliesFadesAndDies) {
  Emitter e = single_particle_emitter();
  std::vector<int> drawn_alpha;
  std::vector<float> drawn_x;
  for (int frame = 0; frame < 20; frame++) {
    step_emitter(e);
    if (!e.particles) break;
    draw_emitter(e);
    drawn_alpha.push_back(particle_sprite.surface->format->alpha);
    drawn_x.push_back(particle_sprite.x);
  }
  // Drawn in 15 frames from the one it is emitted in; the last six fade it
  // by 10 a frame: 60, 50, ... 0, drawn at a quarter.
  std::vector<int> want(9, 15);
  for (int a : {12, 10, 7, 5, 2, 0}) want.push_back(a);
  EXPECT_EQ(drawn_alpha, want);
  ASSERT_EQ(drawn_x.size(), 15u);
  for (size_t k = 0; k < drawn_x.size(); k++) EXPECT_FLOAT_EQ(drawn_x[k], 100.5f + 0.5f * k);
  EXPECT_EQ(e.particles, nullptr);  // removed in the 16th, before drawing
  EXPECT_EQ(e.age, 16);
}

TEST_F(ParticlesTest, DrawsNewestFirstAtTruncatedPositions) {
  Emitter e;
  // The older particle (frame 4) lies under the newer one (frame 1) and is
  // drawn after it, so it shows.
  // Two particles of the game's own store, given these values.
  emit_particle(e);
  emit_particle(e);
  Particle* newer = e.particles;
  Particle* older = newer->next;
  *older = Particle{10, 20.9f, 30.7f, 0, 0, 0, 1020, 0, 4, nullptr};
  *newer = Particle{10, 22.9f, 30.2f, 0, 0, 0, 1020, 0, 1, older};
  draw_emitter(e);
  EXPECT_EQ(red_at(20, 30), 200);  // frame 4: (4 + 1) * 40
  EXPECT_EQ(red_at(24, 34), 200);
  EXPECT_EQ(red_at(25, 32), 80);  // the newer one (frame 1), where the older is not
  EXPECT_EQ(red_at(26, 34), 80);
  EXPECT_EQ(red_at(19, 30), 0);
  EXPECT_EQ(red_at(27, 30), 0);
  EXPECT_EQ(red_at(22, 29), 0);
  EXPECT_EQ(red_at(22, 35), 0);
  free_particles(e);
  EXPECT_EQ(e.particles, nullptr);
}

TEST_F(ParticlesTest, FiveSlotsAtMost) {
  for (int k = 0; k < 6; k++) burst_over_cell(24 * k, 0);
  for (int s = 0; s < 5; s++) {
    EXPECT_EQ(burst_life[s], 40);
    EXPECT_EQ(emitters[s].area_x, 40 + 24 * s);
  }
  // The sixth arrival finds no free slot; nothing draws it anywhere.
  run_bursts();
  for (int s = 0; s < 5; s++) {
    EXPECT_EQ(count(emitters[s]), 15);
    for (Particle* p = emitters[s].particles; p; p = p->next) EXPECT_LT(p->x, 40 + 24 * 5);
  }

  // A slot whose count ran out is taken by the next burst, the first free one.
  burst_life[3] = 1;
  age_bursts();
  EXPECT_EQ(burst_life[3], 0);
  EXPECT_EQ(burst_life[0], 39);
  burst_over_cell(200, 100);
  EXPECT_EQ(burst_life[3], 40);
  EXPECT_EQ(emitters[3].area_x, 240);
}

TEST_F(ParticlesTest, LeftoversFlyOnWhenTheSlotIsReused) {
  burst_over_cell(0, 0);
  emitters[0].life = 100;  // particles that outlive their burst
  for (int f = 0; f < 40; f++) {
    run_bursts();
    age_bursts();
  }
  ASSERT_EQ(burst_life[0], 0);
  ASSERT_EQ(count(emitters[0]), 25);
  std::set<Particle*> leftovers;
  std::vector<int> lives;
  for (Particle* p = emitters[0].particles; p; p = p->next) {
    leftovers.insert(p);
    lives.push_back(p->life);
  }
  // An expired slot is neither stepped nor drawn.
  run_bursts();
  std::vector<int> still;
  for (Particle* p = emitters[0].particles; p; p = p->next) still.push_back(p->life);
  EXPECT_EQ(still, lives);

  burst_over_cell(24, 24);
  run_bursts();
  EXPECT_EQ(count(emitters[0]), 25 + 15);
  size_t k = 0;
  for (Particle* p = emitters[0].particles; p; p = p->next) {
    if (!leftovers.count(p)) continue;
    EXPECT_EQ(p->life, lives[k] - 1);  // stepped with the new burst
    k++;
  }
  EXPECT_EQ(k, leftovers.size());

  clear_bursts();
  for (int s = 0; s < 5; s++) {
    EXPECT_EQ(burst_life[s], 0);
    EXPECT_EQ(emitters[s].particles, nullptr);
  }
}

TEST_F(ParticlesTest, ClearEndsEveryBurstAndExpiredLeftovers) {
  for (int k = 0; k < 5; k++) burst_over_cell(24 * k, 24);
  run_bursts();
  burst_life[2] = 0;  // expired, its particles left behind
  clear_bursts();
  for (int s = 0; s < 5; s++) {
    EXPECT_EQ(burst_life[s], 0);
    EXPECT_EQ(emitters[s].particles, nullptr);
  }
  SDL_FillRect(screen, nullptr, 0);
  run_bursts();
  for (int y = 0; y < 320; y += 4)
    for (int x = 0; x < 240; x += 4) ASSERT_EQ(red_at(x, y), 0);
}

// Bursts after the first ones take the particles the earlier ones gave back:
// once a few bursts have run, a burst allocates nothing.
TEST_F(ParticlesTest, LaterBurstsAllocateNothing) {
  for (int round = 0; round < 4; round++) {
    if (round == 2) allocations = 0, counting_allocations = true;
    for (int k = 0; k < 5; k++) burst_over_cell(24 * k, 24 * round);
    for (int frame = 0; frame < 60; frame++) {
      run_bursts();
      age_bursts();
    }
    clear_bursts();
  }
  counting_allocations = false;
  EXPECT_EQ(allocations, 0);
}

}  // namespace
