// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen transitions between layer 0 (old picture) and layer 1 (new).
#pragma once

// The effects by their numbers in `fade::type`.
enum FadeEffect {
  FADE_CROSS = 1,              // the new picture fades in over the old
  FADE_SLIDE_IN = 2,           // fades in while sliding into place
  FADE_THROUGH_COLOUR = 3,     // cross-fade from a plain colour
  FADE_COLOUR_SLIDE_IN = 4,    // from a plain colour, sliding into place
  FADE_SLIDE = 5,              // slides into place, opaque
  FADE_ZOOM = 6,               // grows from a scaled-down picture, sliding and fading in
  FADE_UNROLL = 7,             // unrolled from one edge
  FADE_INTERLACE = 8,          // every other line, from both edges to the middle
  FADE_BLINDS = 9,             // venetian blinds, each stripe opening from its edge
};

// Where a sliding picture (slides and zooms) starts, by `fade::direction`:
// distance_a away along the first side named, distance_b along the second.
enum SlideFrom {
  SLIDE_FROM_BELOW = 1,
  SLIDE_FROM_ABOVE = 2,
  SLIDE_FROM_RIGHT = 3,
  SLIDE_FROM_LEFT = 4,
  SLIDE_FROM_BELOW_RIGHT = 5,
  SLIDE_FROM_ABOVE_RIGHT = 6,
  SLIDE_FROM_RIGHT_ABOVE = 7,
  SLIDE_FROM_LEFT_ABOVE = 8,
};

// Which way a reveal (unroll, interlace, blinds) opens, by `fade::direction`.
// The interlace knows rows (from the top and bottom edges) and columns (from
// the left and right).
enum RevealWay {
  REVEAL_DOWN = 1,   // rows, from the top; the interlace's rows
  REVEAL_UP = 2,     // rows, from the bottom
  REVEAL_RIGHT = 3,  // columns, from the left; the interlace's columns
  REVEAL_LEFT = 4,   // columns, from the right
};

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

// Whether effect 6 leaves its scaled picture in layer 2 (on unless told
// otherwise); without it the zoom is drawn straight from layer 1.
void keep_zoomed_layer(bool on);

// Whether the blends and the zoom may use the processor's wider registers
// (AVX2) where it has them: on unless told otherwise; off, every
// processor's plain loops draw, pixel for pixel the same.
void use_wide_registers(bool on);

// Works out once what the transitions' own drawing needs to know of the
// display's format (SDL's blending and zoomSurface's colour conversion), so no
// transition frame pays for it; called while the loading picture shows.
void prepare_fades();

// The one transition object shared by all screens.
extern class fade fade;

// Each starts `fade` on one effect lasting `frames`, with what that effect
// draws from; the fields it does not use stay as they were.
void start_cross_fade(int frames);
void start_interlace(int frames, RevealWay way);
void start_blinds(int frames, RevealWay way, int stripes);
void start_slide_in(int frames, SlideFrom from, int distance_a, int distance_b);
// From the colour (r, g, b), which fills layer 1 first.
void start_colour_slide_in(int frames, int r, int g, int b, SlideFrom from, int distance_a,
                           int distance_b);
// Grows from the picture scaled by (zoom_x, zoom_y) to its full size.
void start_zoom_in(int frames, SlideFrom from, int distance_a, int distance_b, double zoom_x,
                   double zoom_y);
// The last transition started again as it was set, over the layers as they are now.
void repeat_transition();
