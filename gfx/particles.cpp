// Particle bursts: five emitter slots that spring from the cells the piece leaves.
#include "gfx/particles.h"

Emitter emitters[5];
int burst_life[5];

void spawn_burst(int, int) {}
void run_bursts() {}
void age_bursts() {}
void clear_bursts() {}
void emit_particle(Emitter&) {}
void step_emitter(Emitter&) {}
void draw_emitter(Emitter&) {}
void free_particles(Emitter&) {}
