// SPDX-License-Identifier: GPL-3.0-or-later
// The icon: a two-by-two corner of the board on a rounded plate, drawn with
// the cell and piece painters of the sheets so that it looks like the game.
#include "tools/mediagen/icon.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "tools/mediagen/sheets.h"
#include "tools/mediagen/style.h"

namespace {

// The master is 768 pixels square times `m`, a whole multiple of every size
// written from it: m 1 for the theme's sizes and 192, m 2 for 512 (1536 / 3).
const int kMaster = 768, kScale = 14, kCell = 24 * kScale;
const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

bool save_png(const Canvas& c, const Mask& alpha, const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "Couldn't write %s\n", path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<unsigned char> row(size_t(c.w) * 4);
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, c.w, c.h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    auto byte = [](float v) { return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v + 0.5f); };
    for (int y = 0; y < c.h; y++) {
      for (int x = 0; x < c.w; x++) {
        const Rgb& p = c.at(x, y);
        unsigned char* o = &row[size_t(x) * 4];
        o[0] = byte(p.r), o[1] = byte(p.g), o[2] = byte(p.b);
        o[3] = byte(alpha.a[size_t(y) * c.w + x] * 255.0f);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  ok = fclose(f) == 0 && ok;
  if (!ok) fprintf(stderr, "Couldn't write %s\n", path.c_str());
  return ok;
}

// The master picture and its coverage: the plate with its rim, the four
// cells, and the piece resting on the start cell.
void draw_master(Canvas& c, Mask& alpha, int m) {
  const int side = kMaster * m, cell = kCell * m;
  float inset = 16.0f * m, radius = 104.0f * m, rim = 14.0f * m;
  alpha = rounded_rect_mask(side, side, inset, inset, side - inset, side - inset, radius);
  vgradient(c, 0, 0, side, side, style::plate_edge(), scale_rgb(style::plate_edge(), 0.6f));
  Mask inner = rounded_rect_mask(side, side, inset + rim, inset + rim, side - inset - rim,
                                 side - inset - rim, radius - rim);
  paint_gradient(c, inner, 0, 0, style::sky_top(), style::sky_bottom());
  int o = (side - 2 * cell) / 2;
  const int codes[4] = {14, 2, 10, 15};  // start, a two, an arrow right, the goal
  for (int i = 0; i < 4; i++) draw_cell(c, o + (i % 2) * cell, o + (i / 2) * cell, kScale * m, codes[i]);
  draw_piece_frame(c, nullptr, o, o, cell, 0);
}

bool make_dir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

}  // namespace

bool write_icons(const std::string& dir, const std::string& name) {
  Canvas master(kMaster, kMaster, style::plate_edge());
  Mask alpha;
  draw_master(master, alpha, 1);
  bool ok = true;
  for (int size : kSizes) {
    std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size);
    if (!make_dir(dir) || !make_dir(folder) || !make_dir(folder + "/apps")) {
      fprintf(stderr, "mediagen: cannot make %s/apps\n", folder.c_str());
      return false;
    }
    int k = kMaster / size;
    ok = save_png(downsample(master, k), downsample(alpha, k), folder + "/apps/" + name + ".png") &&
         ok;
  }
  return ok;
}

bool write_web_icons(const std::string& dir) {
  if (!make_dir(dir)) {
    fprintf(stderr, "mediagen: cannot make %s\n", dir.c_str());
    return false;
  }
  const struct {
    int size, m;
  } icons[] = {{32, 1}, {192, 1}, {512, 2}};
  bool ok = true;
  for (const auto& icon : icons) {
    Canvas master(kMaster * icon.m, kMaster * icon.m, style::plate_edge());
    Mask alpha;
    draw_master(master, alpha, icon.m);
    int k = kMaster * icon.m / icon.size;
    ok = save_png(downsample(master, k), downsample(alpha, k),
                  dir + "/icon-" + std::to_string(icon.size) + ".png") && ok;
  }
  return ok;
}
