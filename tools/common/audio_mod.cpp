// Music modules: placeholder until the writer lands.
#include "tools/mediagen/audio.h"

bool write_music(const char*) { return false; }
