// Text layout: measuring, printing one line, and wrapping a text into lines.
#include "gfx/font.h"

int Font::text_width(const char*) { return 0; }
void Font::print_line(const char*, int, int, int) {}
void Font::print_wrapped(const char*, int, int, int, int) {}
