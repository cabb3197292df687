// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen transitions between layer 0 (old picture) and layer 1 (new).
#pragma once

class fade {
 public:
  int counter = 0;
  float alpha_step = 0, step_a = 0, step_b = 0;
  float zoom_step_x = 0, zoom_step_y = 0, reveal_step = 0;
  int r = 0, g = 0, b = 0;
  int zoom_alpha = 0;
  int finished = 0;
  int duration = 1;
  int type = 1;        // effect 1..9
  int direction = 1;   // 1..8, meaning depends on the effect
  int distance_a = 1;  // effect 9: number of stripes
  int distance_b = 1;
  double zoom_x = 1.0, zoom_y = 1.0;

  fade() = default;
  void set_color(int r, int g, int b);
  void start();
  void maluj();   // draws the current frame onto the display, no flip
};

// Layer 2 becomes layer 1 scaled by (fx, fy) as SDL_gfx's zoomSurface
// without smoothing makes it; false when no scaled surface could be made.
bool zoom_into_layer2(double fx, double fy);

// Works out once what the transitions' own drawing needs to know of the
// display's format (SDL's blending and zoomSurface's colour conversion), so no
// transition frame pays for it; called while the loading picture shows.
void prepare_fades();

// The one transition object shared by all screens.
extern class fade fade;
