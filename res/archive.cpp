// Resource archives: reading the index and the members of the data file.
#include "res/archive.h"

ResourceArchive graphics_archive, sound_archive;

void open_archive(ResourceArchive&, const char*, const char*, const char*) {}
int find_entry(const ResourceArchive&, const char*) { return -1; }
unsigned char* read_entry(const ResourceArchive&, int) { return nullptr; }
