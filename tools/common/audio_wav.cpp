// Sound effects: placeholder until the synthesis lands.
#include "tools/mediagen/audio.h"

bool write_effects(const char*) { return false; }
