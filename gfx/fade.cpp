// Full-screen transitions between layer 0 and layer 1.
#include "gfx/fade.h"

void fade::set_color(int r_, int g_, int b_) {
  r = r_;
  g = g_;
  b = b_;
}
void fade::start() {}
void fade::maluj() {}
