// SPDX-License-Identifier: GPL-3.0-or-later
// mediagen: writes a complete media folder for one device profile.
//
//   mediagen --config "4 2 480 640" | --config NAME  --content DIR --out DIR [--loose]
//   mediagen --icons DIR --name NAME
//   mediagen --web-icons DIR
//
// NAME is a profile of DIR/profiles.txt. By default the pictures go into the
// graphics archive and the music and waves into the sound archive; the loose
// copies stay beside them (the game reads the archives whenever their indexes
// list members, and a folder that is still complete without them is easier to
// inspect). --loose writes indexes holding only the end marker and empty data
// files instead. The font metrics, level.txt, level_names.txt and config.tll are
// always loose.
// --icons writes the desktop icon NAME.png at each size of the hicolor theme
// into DIR/SIZExSIZE/apps/, for an install; --web-icons the web page's
// favicon and its installed app's icons (DIR/icon-32.png, -192, -512).
#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/level_design.h"
#include "tools/mediagen/audio.h"
#include "tools/mediagen/fonts.h"
#include "tools/mediagen/icon.h"
#include "tools/mediagen/profile.h"
#include "tools/mediagen/screens.h"
#include "tools/mediagen/sheets.h"
#include "tools/mediagen/text.h"

// Members of the two archives, in the order the game loads them.
static const char* const picture_names[] = {
    "loading.jpg", "intro.jpg",  "ja.bmp",   "verdana12.bmp", "verdana7.bmp",
    "verdana10.bmp", "bravo80.bmp", "particle.bmp", "gra.jpg",  "areyou.jpg",
    "bad.jpg",     "level.jpg",  "klocki.jpg", "end1.jpg",     "end2.jpg",
    "end3.jpg",    "end4.jpg", "mapa.jpg", "mapa_kafle.jpg"};
static const char* const sound_names[] = {"intro.mod", "qd_gra.mod", "qd_1.wav",    "qd_2.wav",
                                          "level.wav", "level_n.wav", "maybe.wav", "qd_end.wav"};

static bool read_file(const std::string& path, std::vector<unsigned char>* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  fclose(f);
  return true;
}

static bool write_file(const std::string& path, const void* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "Couldn't write %s\n", path.c_str());
    return false;
  }
  bool ok = size == 0 || fwrite(data, 1, size, f) == size;
  ok = fclose(f) == 0 && ok;
  return ok;
}

// Packs the members into data_name and lists them in index_name; in loose mode
// the data file is empty and the index holds only the end marker.
static bool write_archive(const std::string& dir, const char* data_name, const char* index_name,
                          const char* const* members, int count, bool loose) {
  std::string index, data_path = dir + data_name;
  std::vector<unsigned char> data, bytes;
  if (!loose)
    for (int i = 0; i < count; i++) {
      if (!read_file(dir + members[i], &bytes)) {
        fprintf(stderr, "Couldn't read %s for %s\n", members[i], data_name);
        return false;
      }
      index += std::string(members[i]) + " " + std::to_string(data.size()) + " " +
               std::to_string(bytes.size()) + "\n";
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
  index += "end 0 0\n";
  if (!write_file(data_path, data.data(), data.size())) return false;
  if (!write_file(dir + index_name, index.data(), index.size())) return false;
  return true;
}

static bool make_dirs(const std::string& path) {
  std::string part;
  for (size_t i = 0; i <= path.size(); i++) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) part += path[i];
  }
  return true;
}

// The levels' names beside the level file, one line a level in order: the
// level file itself has room for cells only.
static bool write_level_names(const std::string& design, const std::string& dir) {
  static LevelDesign levels[LEVEL_COUNT];
  int count = 0;
  char err[256] = "";
  if (!read_design_file(design.c_str(), levels, LEVEL_COUNT, &count, err, sizeof err)) {
    fprintf(stderr, "mediagen: %s: %s\n", design.c_str(), err);
    return false;
  }
  std::string names;
  for (int i = 0; i < count; i++) names += std::string(levels[i].name) + "\n";
  return write_file(dir + "level_names.txt", names.data(), names.size());
}

static bool write_levels(const std::string& content, const std::string& dir) {
  unsigned char bytes[3000];
  char err[256] = "";
  std::string design = content + "/levels.txt";
  FILE* probe = fopen(design.c_str(), "rb");
  if (!probe) {
    // Without designs the game still starts, with thirty empty boards.
    fprintf(stderr, "mediagen: no %s; level.txt holds empty levels\n", design.c_str());
    memset(bytes, 0, sizeof bytes);
    return write_file(dir + "level.txt", bytes, sizeof bytes);
  }
  fclose(probe);
  if (!compile_levels(design.c_str(), bytes, err, sizeof err)) {
    fprintf(stderr, "mediagen: %s: %s\n", design.c_str(), err);
    return false;
  }
  return write_file(dir + "level.txt", bytes, sizeof bytes) && write_level_names(design, dir);
}

static void usage() {
  fprintf(stderr,
          "usage: mediagen --config \"SCHEME SCALE WIDTH HEIGHT\"|NAME --content DIR --out DIR "
          "[--loose]\n"
          "       mediagen --icons DIR --name NAME\n"
          "       mediagen --web-icons DIR\n");
}

int main(int argc, char** argv) {
  std::string config = "desktop", content = "content", out, icons, name = "quindle", web_icons;
  bool loose = false;
  static const option longs[] = {
      {"config", required_argument, nullptr, 0}, {"content", required_argument, nullptr, 0},
      {"out", required_argument, nullptr, 0},    {"icons", required_argument, nullptr, 0},
      {"name", required_argument, nullptr, 0},   {"web-icons", required_argument, nullptr, 0},
      {"loose", no_argument, nullptr, 0},        {nullptr, 0, nullptr, 0}};
  std::string* const values[] = {&config, &content, &out, &icons, &name, &web_icons, nullptr};
  for (int c, at; (c = getopt_long(argc, argv, "", longs, &at)) != -1;) {
    if (c != 0) {
      usage();
      return 1;
    }
    if (values[at])
      *values[at] = optarg;
    else
      loose = true;
  }
  if (optind < argc) {  // no words but the options'
    usage();
    return 1;
  }
  if (!icons.empty() || !web_icons.empty()) {
    if (!text_init()) return 1;  // the cells' digits
    bool drawn = icons.empty() ? write_web_icons(web_icons) : write_icons(icons, name);
    text_done();
    return drawn ? 0 : 1;
  }
  if (out.empty()) {
    usage();
    return 1;
  }
  Profile p;
  if (!resolve_profile(config, content + "/profiles.txt", &p)) return 1;
  if (!make_dirs(out)) {
    fprintf(stderr, "mediagen: cannot make %s\n", out.c_str());
    return 1;
  }
  std::string dir = out + "/";
  if (!text_init()) return 1;
  bool ok = write_fonts(p, dir);
  ok = write_cell_sheet(p, dir + "klocki.jpg") && ok;
  ok = write_piece_sheet(p, dir + "ja.bmp") && ok;
  ok = write_particle_sheet(p, dir + "particle.bmp") && ok;
  ok = write_backgrounds(p, dir) && ok;
  text_done();
  if (!write_music(dir.c_str())) {
    fprintf(stderr, "mediagen: the music could not be written\n");
    ok = false;
  }
  if (!write_effects(dir.c_str())) {
    fprintf(stderr, "mediagen: the sound effects could not be written\n");
    ok = false;
  }
  ok = write_levels(content, dir) && ok;
  char cfg[64];
  int n = snprintf(cfg, sizeof cfg, "%d %d %d %d", p.scheme, p.scale, p.w, p.h);
  ok = write_file(dir + "config.tll", cfg, size_t(n)) && ok;
  if (!ok) return 1;
  ok = write_archive(dir, "gfx.pak", "gfx.def", picture_names,
                     int(sizeof picture_names / sizeof *picture_names), loose);
  ok = write_archive(dir, "msx.pak", "msx.def", sound_names,
                     int(sizeof sound_names / sizeof *sound_names), loose) && ok;
  return ok ? 0 : 1;
}
