// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG and palette BMP writers of the media generator.
#include "tools/mediagen/output.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

// Turns float canvases into image files: one path streams rows through libjpeg, the other reduces
// the picture to an 8-bit palette and saves it through SDL. Both round channels by the same clamp
// to 0..255. The palette path counts packed colours, has median cut choose up to 255
// representatives, maps each distinct colour to its nearest one, and keeps index 0 for transparent
// pixels.
static unsigned char byte_of(float v) {
  return static_cast<unsigned char>(std::lround(std::min(255.0f, std::max(0.0f, v))));
}

bool save_jpeg(const Canvas& c, const std::string& path, int quality) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "Couldn't write %s\n", path.c_str());
    return false;
  }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = JDIMENSION(c.w);
  cinfo.image_height = JDIMENSION(c.h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs in_color_space set beforehand, and resets quality and sampling, so both are set after
  // it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Full-resolution colour: sheet frames are 24 x scale pixels, which is not a
  // multiple of the 16-pixel blocks of subsampled chroma, and colour would bleed
  // from one frame into the next.
  for (int i = 0; i < cinfo.num_components; i++) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(size_t(c.w) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = int(cinfo.next_scanline);
    for (int x = 0; x < c.w; x++) {
      const Rgb& p = c.at(x, y);
      row[size_t(x) * 3] = byte_of(p.r);
      row[size_t(x) * 3 + 1] = byte_of(p.g);
      row[size_t(x) * 3 + 2] = byte_of(p.b);
    }
    JSAMPROW rp = row.data();
    jpeg_write_scanlines(&cinfo, &rp, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  bool ok = fflush(f) == 0;
  fclose(f);
  return ok;
}

namespace {
// One distinct colour and the number of pixels that have it.
struct Colour {
  int r, g, b;
  long n;
};
struct Box {
  std::vector<Colour> colours;
  // Counts pixels, not distinct colours.
  long weight() const {
    long w = 0;
    for (const auto& c : colours) w += c.n;
    return w;
  }
  // Returns the widest channel's spread and stores which channel it is; on a tie the earlier of r,
  // g, b wins.
  int range(int* channel) const {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (const auto& c : colours) {
      int v[3] = {c.r, c.g, c.b};
      for (int k = 0; k < 3; k++) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
    }
    int best = 0;
    for (int k = 1; k < 3; k++)
      if (hi[k] - lo[k] > hi[best] - lo[best]) best = k;
    *channel = best;
    return hi[best] - lo[best];
  }
};

// Median cut: split the box with the widest colour range (weighted by its
// pixel count) at the median of that range until there are enough boxes.
std::vector<SDL_Color> median_cut(const std::map<int, long>& histogram, int max_colours) {
  std::vector<Box> boxes(1);
  for (const auto& [key, n] : histogram)
    boxes[0].colours.push_back(Colour{key >> 16, (key >> 8) & 255, key & 255, n});
  while (int(boxes.size()) < max_colours) {
    int pick = -1;
    double best = 0;
    int channel = 0;
    for (size_t i = 0; i < boxes.size(); i++) {
      int ch;
      int r = boxes[i].range(&ch);
      // A box of one colour cannot be split; when no other kind is left, pick stays -1 and the
      // palette ends up shorter than max_colours.
      if (boxes[i].colours.size() < 2 || r == 0) continue;
      // The square root damps the pixel count: range 100 over 400 pixels scores 2000 and beats
      // range 30 over 2500 pixels, which scores 1500.
      double score = double(r) * std::sqrt(double(boxes[i].weight()));
      if (score > best) {
        best = score;
        pick = int(i);
        channel = ch;
      }
    }
    if (pick < 0) break;
    auto& cs = boxes[size_t(pick)].colours;
    std::sort(cs.begin(), cs.end(), [channel](const Colour& a, const Colour& b) {
      int va = channel == 0 ? a.r : channel == 1 ? a.g : a.b;
      int vb = channel == 0 ? b.r : channel == 1 ? b.g : b.b;
      return va < vb;
    });
    long half = boxes[size_t(pick)].weight() / 2, run = 0;
    size_t cut = 1;
    // Stopping before the last colour leaves both halves non-empty. Counts 1, 1, 8 give half = 5,
    // which run never reaches, so cut ends at 2 and the 8 gets its own box.
    for (size_t i = 0; i + 1 < cs.size(); i++) {
      run += cs[i].n;
      cut = i + 1;
      if (run >= half) break;
    }
    Box other;
    other.colours.assign(cs.begin() + long(cut), cs.end());
    cs.resize(cut);
    // May reallocate boxes and leave cs dangling, so cs is shortened first and not used
    // afterwards.
    boxes.push_back(other);
  }
  std::vector<SDL_Color> palette;
  for (const auto& b : boxes) {
    // The pixel-weighted mean; n is above zero because no box is empty.
    double r = 0, g = 0, bl = 0, n = 0;
    for (const auto& c : b.colours) {
      r += double(c.r) * double(c.n);
      g += double(c.g) * double(c.n);
      bl += double(c.b) * double(c.n);
      n += double(c.n);
    }
    SDL_Color col;
    col.r = Uint8(std::lround(r / n));
    col.g = Uint8(std::lround(g / n));
    col.b = Uint8(std::lround(bl / n));
    col.unused = 0;
    palette.push_back(col);
  }
  return palette;
}
}  // namespace

bool save_palette_bmp(const Canvas& c, const Mask& alpha, const std::string& path) {
  // Magenta never appears in the game's art; the key colour must not be shared
  // by any other palette entry, or those pixels would turn transparent too.
  const SDL_Color key = {255, 0, 255, 0};
  std::map<int, long> histogram;
  std::vector<int> keys(size_t(c.w) * c.h, -1);
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      // Skipped pixels keep -1 and become the key colour; the top left pixel is always one of
      // them, whatever its alpha.
      if (alpha.get(x, y) < 0.5f || (x == 0 && y == 0)) continue;
      const Rgb& p = c.at(x, y);
      int k = int(byte_of(p.r)) << 16 | int(byte_of(p.g)) << 8 | int(byte_of(p.b));
      if (k == 0xff00ff) k = 0xfe00ff;
      keys[size_t(y) * c.w + x] = k;
      histogram[k]++;
    }
  // 255 leaves index 0 to the key. An empty histogram must not reach median_cut, whose single
  // empty box would divide by zero.
  std::vector<SDL_Color> palette =
      histogram.empty() ? std::vector<SDL_Color>() : median_cut(histogram, 255);
  std::map<int, int> index_of;
  for (const auto& [k, n] : histogram) {
    (void)n;
    int r = k >> 16, g = (k >> 8) & 255, b = k & 255, best = 0;
    long bd = -1;
    for (size_t i = 0; i < palette.size(); i++) {
      long dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
      // Squared distance weighted 3:4:2, so a green error costs most and a blue one least.
      long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (bd < 0 || d < bd) {
        bd = d;
        // Shifted by one past the key at index 0.
        best = int(i) + 1;
      }
    }
    index_of[k] = best;
  }
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, c.w, c.h, 8, 0, 0, 0, 0);
  if (!s) return false;
  SDL_Color colours[256];
  colours[0] = key;
  for (int i = 1; i < 256; i++) {
    // Unused entries repeat a harmless colour of the picture (or black).
    colours[i] = size_t(i - 1) < palette.size() ? palette[size_t(i - 1)]
                 : palette.empty()             ? SDL_Color{0, 0, 0, 0}
                                               : palette[0];
    // Averaging can produce magenta again: one pixel each of (254, 0, 255) and (255, 0, 254)
    // average to 254.5 in red and blue, which rounds to 255.
    if (colours[i].r == 255 && colours[i].g == 0 && colours[i].b == 255) colours[i].r = 254;
  }
  SDL_SetColors(s, colours, 0, 256);
  for (int y = 0; y < c.h; y++) {
    // Rows are pitch bytes apart, which can be more than the width because of padding.
    Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < c.w; x++) {
      int k = keys[size_t(y) * c.w + x];
      row[x] = Uint8(k < 0 ? 0 : index_of[k]);
    }
  }
  bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
  if (!ok) fprintf(stderr, "Couldn't write %s: %s\n", path.c_str(), SDL_GetError());
  SDL_FreeSurface(s);
  return ok;
}
