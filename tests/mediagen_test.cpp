// SPDX-License-Identifier: GPL-3.0-or-later
// The media generator: runs it for every device profile into a temp folder and
// reads everything back with the game's own readers (SDL_image for pictures,
// the font metrics reader, the archive reader) and checks sizes and frame
// layouts against what the game expects of each file.
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/ingame_layout.h"
#include "gfx/font.h"
#include "res/archive.h"
#include "screens/front_layout.h"
#include "tests/support/program.h"
#include "tools/common/level_design.h"

namespace {

const std::string generator = std::string(QUINDLE_BUILD_DIR) + "/tools/mediagen";
const std::string content = std::string(QUINDLE_SOURCE_DIR) + "/content";

struct ProfileRow {
  std::string name;
  int scheme, scale, w, h;
};

void PrintTo(const ProfileRow& r, std::ostream* os) {
  *os << r.name << " (" << r.scheme << " " << r.scale << " " << r.w << " " << r.h << ")";
}

// The profiles as content/profiles.txt lists them ("name scheme scale w h").
std::vector<ProfileRow> profiles() {
  std::vector<ProfileRow> rows;
  std::ifstream f(content + "/profiles.txt");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    ProfileRow r;
    if (in >> r.name >> r.scheme >> r.scale >> r.w >> r.h) rows.push_back(r);
  }
  return rows;
}

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/quindle-mediagen-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string dir() const { return path_ + "/media/"; }

 private:
  std::string path_;
};

ProgramRun generate(const TempDir& t, const std::string& config, bool loose) {
  std::vector<std::string> args = {"--config", config, "--content", content, "--out",
                                   t.path() + "/media"};
  if (loose) args.push_back("--loose");
  return run_program_raw(args, t.path(), 600, generator.c_str());  // a guard against a hang
}

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
Surface load_picture(const std::string& path) { return Surface(IMG_Load(path.c_str()), SDL_FreeSurface); }

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), {});
}

// Where the end screen draws its strip the second time.
int end_strip_x(const ProfileRow& p) { return ::end_strip_x(p.h, p.scale); }

struct Expected {
  const char* name;
  int w, h;        // 0: checked by the frame rules below instead
};

std::vector<Expected> full_screen_pictures(const ProfileRow& p) {
  return {{"loading.jpg", p.w, p.h}, {"intro.jpg", p.w, p.h}, {"gra.jpg", p.w, p.h},
          {"areyou.jpg", p.w, p.h},  {"bad.jpg", p.w, p.h},   {"level.jpg", p.w, p.h},
          {"end1.jpg", p.w, p.h},    {"end2.jpg", p.w - end_strip_x(p), p.h},
          {"mapa.jpg", p.w, p.h}};
}

const char* const picture_members[] = {
    "loading.jpg", "intro.jpg",     "ja.bmp",       "verdana12.bmp", "verdana7.bmp",
    "verdana10.bmp", "bravo80.bmp", "particle.bmp", "gra.jpg",       "areyou.jpg",
    "bad.jpg",     "level.jpg",     "klocki.jpg",   "end1.jpg",      "end2.jpg",
    "end3.jpg",    "end4.jpg",      "mapa.jpg",     "mapa_kafle.jpg"};
const char* const sound_members[] = {"intro.mod", "qd_gra.mod", "qd_1.wav",    "qd_2.wav",
                                     "level.wav", "level_n.wav", "maybe.wav", "qd_end.wav"};

// Pixel of a 32-bit copy of the picture, for comparing frames.
struct Pixels {
  int w = 0, h = 0;
  std::vector<Uint32> px;
};
Pixels pixels_of(SDL_Surface* s) {
  Pixels p;
  SDL_PixelFormat fmt = {};
  fmt.BitsPerPixel = 32;
  fmt.BytesPerPixel = 4;
  fmt.Rmask = 0xff0000;
  fmt.Gmask = 0xff00;
  fmt.Bmask = 0xff;
  fmt.Rshift = 16;
  fmt.Gshift = 8;
  fmt.alpha = 255;
  SDL_Surface* c = SDL_ConvertSurface(s, &fmt, SDL_SWSURFACE);
  if (!c) return p;
  p.w = c->w;
  p.h = c->h;
  for (int y = 0; y < c->h; y++)
    for (int x = 0; x < c->w; x++)
      p.px.push_back(reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x] &
                     0xffffff);
  SDL_FreeSurface(c);
  return p;
}

// Mean channel difference of two equal-sized rectangles of a picture.
double frame_difference(const Pixels& p, int ax, int ay, int bx, int by, int size) {
  double sum = 0;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      Uint32 a = p.px[size_t(ay + y) * p.w + ax + x], b = p.px[size_t(by + y) * p.w + bx + x];
      for (int k = 0; k < 24; k += 8) sum += std::abs(int((a >> k) & 255) - int((b >> k) & 255));
    }
  return sum / (3.0 * size * size);
}

Uint8 index_at(SDL_Surface* s, int x, int y) {
  return static_cast<Uint8*>(s->pixels)[y * s->pitch + x];
}

class MediaGenerator : public ::testing::TestWithParam<ProfileRow> {
 protected:
  static void SetUpTestSuite() { SDL_Init(0); }
};

// Everything of one profile, generated once in archive mode.
TEST_P(MediaGenerator, WritesEveryFileForTheProfile) {
  const ProfileRow p = GetParam();
  const int s = p.scale, C = 24 * s;
  TempDir t;
  ASSERT_FALSE(t.path().empty());
  ProgramRun run = generate(t, p.name, false);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string dir = t.dir();

  // The device configuration, as the game reads it.
  char cfg[64];
  snprintf(cfg, sizeof cfg, "%d %d %d %d", p.scheme, p.scale, p.w, p.h);
  EXPECT_EQ(read_file_text(dir + "config.tll"), cfg);

  // The level file: 3000 bytes, the compiled designs.
  std::vector<unsigned char> levels = file_bytes(dir + "level.txt");
  ASSERT_EQ(levels.size(), 3000u);
  unsigned char compiled[3000];
  char err[256] = "";
  if (std::filesystem::exists(content + "/levels.txt")) {
    ASSERT_TRUE(compile_levels((content + "/levels.txt").c_str(), compiled, err, sizeof err)) << err;
    EXPECT_EQ(0, memcmp(levels.data(), compiled, 3000));
  }

  // Full-screen pictures and the end strip.
  for (const Expected& e : full_screen_pictures(p)) {
    Surface pic = load_picture(dir + e.name);
    ASSERT_TRUE(pic) << e.name << ": " << IMG_GetError();
    EXPECT_EQ(pic->w, e.w) << e.name;
    EXPECT_EQ(pic->h, e.h) << e.name;
  }
  // The pictures that come in over the end strips: screen wide, no taller.
  for (const char* name : {"end3.jpg", "end4.jpg"}) {
    Surface pic = load_picture(dir + name);
    ASSERT_TRUE(pic) << name;
    EXPECT_EQ(pic->w, p.w) << name;
    EXPECT_GT(pic->h, 0) << name;
    EXPECT_LE(pic->h, p.h) << name;
  }

  // The cell sheet: frames of CELL_PX, frame c - 1 for code c, 21 of them,
  // each one telling its cell apart from every other.
  {
    Surface cells = load_picture(dir + "klocki.jpg");
    ASSERT_TRUE(cells);
    ASSERT_EQ(cells->w % C, 0);
    ASSERT_EQ(cells->h % C, 0);
    int per_row = cells->w / C;
    ASSERT_GE(per_row * (cells->h / C), 21);
    Pixels px = pixels_of(cells.get());
    for (int a = 0; a < 21; a++)
      for (int b = a + 1; b < 21; b++)
        EXPECT_GT(frame_difference(px, (a % per_row) * C, (a / per_row) * C, (b % per_row) * C,
                                   (b / per_row) * C, C),
                  4.0)
            << "cell codes " << a + 1 << " and " << b + 1 << " look alike";
  }

  // The piece: 20 frames in four strips of five; palette picture with the key
  // in every frame's corner; neighbouring frames differ (the animation moves)
  // and the four strips differ from each other.
  {
    Surface piece = load_picture(dir + "ja.bmp");
    ASSERT_TRUE(piece);
    ASSERT_TRUE(piece->format->palette);
    ASSERT_EQ(piece->w % C, 0);
    ASSERT_EQ(piece->h % C, 0);
    int per_row = piece->w / C;
    ASSERT_GE(per_row * (piece->h / C), 20);
    Uint8 key = index_at(piece.get(), 0, 0);
    Pixels px = pixels_of(piece.get());
    auto fx = [&](int f) { return (f % per_row) * C; };
    auto fy = [&](int f) { return (f / per_row) * C; };
    for (int f = 0; f < 20; f++) {
      EXPECT_EQ(index_at(piece.get(), fx(f), fy(f)), key) << "frame " << f;
      int solid = 0;
      for (int y = 0; y < C; y++)
        for (int x = 0; x < C; x++) solid += index_at(piece.get(), fx(f) + x, fy(f) + y) != key;
      EXPECT_GT(solid, C * C / 4) << "frame " << f;
      EXPECT_LT(solid, C * C) << "frame " << f;
    }
    for (int strip = 0; strip < 4; strip++)
      for (int k = 0; k < 2; k++) {
        int f = strip * 5 + k;
        EXPECT_GT(frame_difference(px, fx(f), fy(f), fx(f + 1), fy(f + 1), C), 1.0)
            << "frames " << f << " and " << f + 1;
      }
    // Right against left, down against up, right against down (second frames).
    for (auto [a, b] : {std::pair{1, 6}, {11, 16}, {1, 11}})
      EXPECT_GT(frame_difference(px, fx(a), fy(a), fx(b), fy(b), C), 1.0) << a << " vs " << b;
    // The key colour belongs to the key alone, or the display format would
    // make other pixels transparent too.
    const SDL_Color kc = piece->format->palette->colors[key];
    for (int y = 0; y < piece->h; y++)
      for (int x = 0; x < piece->w; x++) {
        Uint8 i = index_at(piece.get(), x, y);
        if (i == key) continue;
        const SDL_Color c = piece->format->palette->colors[i];
        ASSERT_FALSE(c.r == kc.r && c.g == kc.g && c.b == kc.b) << "at " << x << "," << y;
      }
  }

  // Particles: six frames of 5 x scale, each with something to see.
  {
    Surface part = load_picture(dir + "particle.bmp");
    ASSERT_TRUE(part);
    ASSERT_TRUE(part->format->palette);
    int P = 5 * s;
    ASSERT_EQ(part->w % P, 0);
    ASSERT_EQ(part->h % P, 0);
    int per_row = part->w / P;
    ASSERT_GE(per_row * (part->h / P), 6);
    Uint8 key = index_at(part.get(), 0, 0);
    for (int f = 0; f < 6; f++) {
      int solid = 0;
      for (int y = 0; y < P; y++)
        for (int x = 0; x < P; x++)
          solid += index_at(part.get(), (f % per_row) * P + x, (f / per_row) * P + y) != key;
      EXPECT_GT(solid, 0) << "particle frame " << f;
    }
  }

  // Fonts: palette sheets, metrics through the game's reader, every glyph's
  // rectangle (and its highlighted twin) inside the sheet and holding ink.
  struct FontRow {
    const char* sheet;
    const char* metrics;
    int space, row;
    const char* chars;
  };
  std::string printable;
  for (int c = 33; c < 127; c++) printable += char(c);
  const FontRow fonts[] = {{"verdana12.bmp", "verdana12.txt", 5, 19, printable.c_str()},
                           {"verdana7.bmp", "verdana7.txt", 3, 11, printable.c_str()},
                           {"verdana10.bmp", "verdana10.txt", 4, 16, printable.c_str()},
                           {"bravo80.bmp", "bravo80.txt", 5, 0, "0123456789"}};
  for (const FontRow& fr : fonts) {
    SCOPED_TRACE(fr.sheet);
    Surface sheet = load_picture(dir + fr.sheet);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->format->palette);
    ASSERT_EQ(sheet->format->BitsPerPixel, 8);
    Uint8 key = index_at(sheet.get(), 0, 0);
    Font f;
    f.load_metrics(dir.c_str(), fr.metrics, fr.space * s, fr.row * s);
    EXPECT_EQ(f.space_width, fr.space * s);
    EXPECT_EQ(f.row_height, fr.row * s);
    ASSERT_GT(f.glyph_count, 0);
    ASSERT_LE(f.glyph_count, 128);
    for (const char* c = fr.chars; *c; c++) {
      int k = f.glyph_of[(unsigned char)*c];
      const int32_t* r = f.glyph_rect[k];
      SCOPED_TRACE(std::string("glyph ") + *c);
      ASSERT_TRUE(k > 0 || *c == '?') << "not listed";
      EXPECT_GT(r[2], 0);
      EXPECT_GT(r[3], 0);
      EXPECT_GE(r[0], 0);
      EXPECT_GE(r[1], 0);
      EXPECT_LE(r[0] + r[2], sheet->w);
      EXPECT_LE(r[1] + r[3] + f.row_height, sheet->h);
      // The two rows of a glyph do not overlap.
      if (fr.row > 0) {
        EXPECT_LE(r[3], f.row_height);
      }
      for (int row = 0; row < (fr.row > 0 ? 2 : 1); row++) {
        int ink = 0;
        for (int y = 0; y < r[3]; y++)
          for (int x = 0; x < r[2]; x++)
            if (r[0] + x < sheet->w && r[1] + row * f.row_height + y < sheet->h)
              ink += index_at(sheet.get(), r[0] + x, r[1] + row * f.row_height + y) != key;
        EXPECT_GT(ink, 0) << (row ? "highlighted" : "normal") << " glyph has no ink";
      }
    }
    if (fr.row == 0) {
      // The level banner's widest number fits the narrowest screen.
      f.x = 0;
      EXPECT_LE(f.text_width("30"), 240 * s);
    }
  }
  // The longest main menu entry fits beside the menu's left edge.
  {
    Font f;
    f.load_metrics(dir.c_str(), "verdana12.txt", 5 * s, 19 * s);
    EXPECT_LE((p.h == 600 ? 80 : 40) * s + f.text_width("How to play"), p.w);
  }

  // Both archives list every member; each member reads back byte for byte as
  // the loose copy and decodes.
  ResourceArchive* gfx = new ResourceArchive();
  ResourceArchive* msx = new ResourceArchive();
  open_archive(*gfx, dir.c_str(), "gfx.pak", "gfx.def");
  open_archive(*msx, dir.c_str(), "msx.pak", "msx.def");
  EXPECT_EQ(gfx->count, int(sizeof picture_members / sizeof *picture_members));
  EXPECT_EQ(msx->count, int(sizeof sound_members / sizeof *sound_members));
  for (const char* name : picture_members) {
    SCOPED_TRACE(name);
    int i = find_entry(*gfx, name);
    ASSERT_GE(i, 0);
    EXPECT_STREQ(gfx->names[i], name);
    unsigned char* bytes = read_entry(*gfx, i);
    ASSERT_TRUE(bytes);
    SDL_Surface* pic = IMG_Load_RW(SDL_RWFromMem(bytes, gfx->sizes[i]), 1);
    EXPECT_TRUE(pic) << IMG_GetError();
    Surface loose = load_picture(dir + name);
    if (pic && loose) {
      EXPECT_EQ(pic->w, loose->w);
      EXPECT_EQ(pic->h, loose->h);
    }
    if (pic) SDL_FreeSurface(pic);
    free(bytes);
  }
  for (const char* name : sound_members) {
    SCOPED_TRACE(name);
    int i = find_entry(*msx, name);
    ASSERT_GE(i, 0);
    unsigned char* bytes = read_entry(*msx, i);
    ASSERT_TRUE(bytes);
    std::vector<unsigned char> loose = file_bytes(dir + name);
    ASSERT_EQ(size_t(msx->sizes[i]), loose.size());
    EXPECT_EQ(0, memcmp(bytes, loose.data(), loose.size()));
    if (strstr(name, ".wav")) {
      EXPECT_EQ(0, memcmp(bytes, "RIFF", 4));
      EXPECT_EQ(0, memcmp(bytes + 8, "WAVE", 4));
    } else {
      ASSERT_GE(loose.size(), 1084u);
      EXPECT_EQ(0, memcmp(bytes + 1080, "M.K.", 4));
    }
    free(bytes);
  }
  delete gfx;
  delete msx;
}

// Mean of the brightest channel over a rectangle (clipped to the picture).
double brightness(const Pixels& p, int x, int y, int w, int h) {
  double sum = 0;
  int n = 0;
  for (int j = std::max(0, y); j < std::min(p.h, y + h); j++)
    for (int i = std::max(0, x); i < std::min(p.w, x + w); i++) {
      Uint32 v = p.px[size_t(j) * p.w + i];
      sum += std::max({(v >> 16) & 255, (v >> 8) & 255, v & 255});
      n++;
    }
  return n ? sum / n : 0;
}

// The texts are light letters: wherever the screens print them, the picture
// underneath must be dark. The boxes come from the game's own font metrics.
TEST_P(MediaGenerator, BackgroundsAreDarkWhereTextsArePrinted) {
  const ProfileRow p = GetParam();
  const int s = p.scale, B = 240 * s;
  const bool tall = p.h == 600, short_screen = p.h == 240 * s;
  TempDir t;
  ASSERT_EQ(generate(t, p.name, true).status, 0);
  const std::string dir = t.dir();
  Font v12, v10, v7;
  v12.load_metrics(dir.c_str(), "verdana12.txt", 5 * s, 19 * s);
  v10.load_metrics(dir.c_str(), "verdana10.txt", 4 * s, 16 * s);
  v7.load_metrics(dir.c_str(), "verdana7.txt", 3 * s, 11 * s);
  struct Text {
    const char* picture;
    Font* font;
    int x, y;  // x < 0: centred on the screen; x > 10000: ends at the right edge
    const char* text;
  };
  std::vector<Text> texts;
  const char* menu[6] = {"New game", "Continue", "How to play", "Options", "Credits", "Exit"};
  const LineColumn m = main_menu_column(p.h, s), c = credits_column(p.h, s);
  const HelpLayout h = help_layout(p.h, s);
  const OptionsLayout o = options_layout(p.h, s);
  for (int k = 0; k < 6; k++) texts.push_back({"intro.jpg", &v12, m.x, m.y + k * m.step, menu[k]});
  texts.push_back({"intro.jpg", &v7, -1, h.footer_y[0], "Click on the screen or press any"});
  texts.push_back({"intro.jpg", &v7, -1, h.footer_y[1], "button key to continue"});
  texts.push_back({"intro.jpg", &v12, c.x, c.y + 7 * c.step, "quindle.example.org"});
  texts.push_back({"intro.jpg", &v10, o.left, o.top + 2 * o.row, tall ? "FullScreen:" : "Fade effects"});
  texts.push_back({"areyou.jpg", &v12, -1, 80 * s, "Restart level"});
  texts.push_back({"areyou.jpg", &v12, -1, 102 * s, "ARE YOU SURE???"});
  int yes = question_yes_x(p.h, s);
  texts.push_back({"areyou.jpg", &v12, yes, 146 * s, "YES"});
  texts.push_back({"areyou.jpg", &v12, yes + question_no_offset(s), 146 * s, "NO"});
  if (p.scheme != 2) {
    if (tall) {
      texts.push_back({"gra.jpg", &v10, 310 * s, 10 * s, "Restart"});
      texts.push_back({"gra.jpg", &v10, 310 * s, 50 * s, "Undo"});
    } else if (!short_screen) {
      texts.push_back({"gra.jpg", &v10, s, 241 * s, "Restart"});
      texts.push_back({"gra.jpg", &v10, 20000, 241 * s, "Save&Quit"});
      texts.push_back({"gra.jpg", &v10, s, 305 * s, "Undo"});
    } else if (p.w > B) {
      texts.push_back({"gra.jpg", &v10, 20000, 225 * s, "Sound Off"});
    }
  }
  std::map<std::string, Pixels> pictures;
  for (const Text& tx : texts) {
    if (!pictures.count(tx.picture)) {
      Surface pic = load_picture(dir + tx.picture);
      ASSERT_TRUE(pic) << tx.picture;
      pictures[tx.picture] = pixels_of(pic.get());
    }
    int w = tx.font->text_width(tx.text);
    int x = tx.x < 0 ? (p.w - w) / 2 : tx.x > 10000 ? p.w - w : tx.x;
    if (tx.y >= p.h) continue;  // below a short screen
    EXPECT_LT(brightness(pictures[tx.picture], x, tx.y, w, tx.font->row_height), 90.0)
        << tx.picture << ": \"" << tx.text << "\" at " << x << "," << tx.y;
  }
}

// An empty place of the board in the game's background and the rim of every
// cell frame are the same socket, so cells sit in the board without seams.
TEST_P(MediaGenerator, CellsSitInTheBoardWithoutSeams) {
  const ProfileRow p = GetParam();
  const int s = p.scale, C = 24 * s;
  const int ox = p.h == 600 ? 60 : 0, oy = ox;
  TempDir t;
  ASSERT_EQ(generate(t, p.name, true).status, 0);
  Surface gra = load_picture(t.dir() + "gra.jpg"), cells = load_picture(t.dir() + "klocki.jpg");
  ASSERT_TRUE(gra && cells);
  Pixels g = pixels_of(gra.get()), c = pixels_of(cells.get());
  int per_row = cells->w / C;
  // Rim: the outer s pixels of a frame.
  auto rim_difference = [&](int fx, int fy, int bx, int by) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < C; y++)
      for (int x = 0; x < C; x++) {
        if (x >= s && y >= s && x < C - s && y < C - s) continue;
        Uint32 a = c.px[size_t(fy + y) * c.w + fx + x], b = g.px[size_t(by + y) * g.w + bx + x];
        for (int k = 0; k < 24; k += 8) sum += std::abs(int((a >> k) & 255) - int((b >> k) & 255));
        n += 3;
      }
    return sum / n;
  };
  for (int f = 0; f < 21; f++)
    for (auto [cx, cy] : {std::pair{0, 0}, {9, 9}, {4, 6}})
      EXPECT_LT(rim_difference((f % per_row) * C, (f / per_row) * C, ox + cx * C, oy + cy * C), 8.0)
          << "cell code " << f + 1 << " at board cell " << cx << "," << cy;
}

// Where a printed text leaves ink: the box of the glyphs' non-key pixels in
// the sheet, placed as print_line places them (x1, y1 exclusive).
struct Ink {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  bool empty() const { return x1 <= x0; }
};
Ink ink_of(Font& f, SDL_Surface* sheet, int x, int y, const char* text, int highlight) {
  Ink ink;
  Uint8 key = index_at(sheet, 0, 0);
  for (const char* c = text; *c; c++) {
    if (*c == ' ') {
      x += f.space_width;
      continue;
    }
    const int32_t* r = f.glyph_rect[f.glyph_of[(unsigned char)*c]];
    for (int j = 0; j < r[3]; j++)
      for (int i = 0; i < r[2]; i++)
        if (index_at(sheet, r[0] + i, r[1] + highlight * f.row_height + j) != key) {
          ink.x0 = std::min(ink.x0, x + i);
          ink.y0 = std::min(ink.y0, y + j);
          ink.x1 = std::max(ink.x1, x + i + 1);
          ink.y1 = std::max(ink.y1, y + j + 1);
        }
    x += r[2] + 1;
  }
  return ink;
}

double brightest(const Pixels& p, int x, int y, int w, int h) {
  double best = 0;
  for (int j = std::max(0, y); j < std::min(p.h, y + h); j++)
    for (int i = std::max(0, x); i < std::min(p.w, x + w); i++) {
      Uint32 v = p.px[size_t(j) * p.w + i];
      best = std::max(best, double(std::max({(v >> 16) & 255, (v >> 8) & 255, v & 255})));
    }
  return best;
}

// A printed font and its sheet, from a generated media folder.
struct LoadedFont {
  Font font;
  Surface sheet{nullptr, SDL_FreeSurface};
  LoadedFont(const std::string& dir, const char* name, int space, int row) {
    font.load_metrics(dir.c_str(), (std::string(name) + ".txt").c_str(), space, row);
    sheet = load_picture(dir + name + ".bmp");
  }
  Ink ink(int x, int y, const char* text, int highlight = 0) {
    return ink_of(font, sheet.get(), x, y, text, highlight);
  }
};

// An in-game label where the game prints it on a profile.
struct Label {
  LoadedFont* f;
  int x, y;  // x < 0: ends at the right edge (or at -x)
  const char* text;
  int highlight;
};
std::vector<Label> in_game_labels(const ProfileRow& p, LoadedFont* v10, LoadedFont* v7) {
  const int s = p.scale, W = p.w, H = p.h;
  const bool tall = H == 600, short_screen = H == 240 * s;
  std::vector<Label> labels;
  const int R = -W;
  if (p.scheme != 2) {
    if (short_screen) {
      labels.push_back({v10, s, s, "Restart", 1});
      labels.push_back({v10, s, 225 * s, "Undo", 1});
    } else if (tall) {
      labels.push_back({v10, 310 * s, 10 * s, "Restart", 0});
      labels.push_back({v10, 310 * s, 30 * s, "Save&Quit", 0});
      labels.push_back({v10, 310 * s, 50 * s, "Undo", 0});
    } else {
      labels.push_back({v10, s, 241 * s, "Restart", 0});
      labels.push_back({v10, R, 241 * s, "Save&Quit", 0});
      labels.push_back({v10, s, 305 * s, "Undo", 0});
    }
  }
  if (p.scheme == 1 || p.scheme == 4)
    for (const char* sound : {"Sound On", "Sound Off"}) {
      if (tall) labels.push_back({v10, 310 * s, 70 * s, sound, 0});
      else labels.push_back({v10, R, (short_screen ? 225 : 305) * s, sound, short_screen});
    }
  if (p.scheme == 1) {
    labels.push_back({v7, -228 * s, s, "_", 1});
    labels.push_back({v7, R, s, "X", 1});
  }
  return labels;
}

Ink label_ink(const Label& l) {
  int x = l.x >= 0 ? l.x : -l.x - l.f->font.text_width(l.text);
  return l.f->ink(x, l.y, l.text, l.highlight);
}

// The in-game labels, where the game prints them on this profile: their ink
// keeps a scale's width clear of every screen edge, and the picture under
// them is their dark tab (or the board's empty sockets) for two scales around
// the ink, so no tab edge runs along a label.
TEST_P(MediaGenerator, InGameLabelsStandClearOnTheirTabs) {
  const ProfileRow p = GetParam();
  const int s = p.scale, W = p.w, H = p.h;
  TempDir t;
  ASSERT_EQ(generate(t, p.name, true).status, 0);
  LoadedFont v10(t.dir(), "verdana10", 4 * s, 16 * s), v7(t.dir(), "verdana7", 3 * s, 11 * s);
  ASSERT_TRUE(v10.sheet && v7.sheet);
  Surface gra = load_picture(t.dir() + "gra.jpg");
  ASSERT_TRUE(gra);
  Pixels g = pixels_of(gra.get());
  std::vector<Label> labels = in_game_labels(p, &v10, &v7);
  for (const Label& l : labels) {
    SCOPED_TRACE(l.text);
    Ink ink = label_ink(l);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.x0, s);
    EXPECT_GE(ink.y0, s);
    EXPECT_LE(ink.x1, W - s);
    EXPECT_LE(ink.y1, H - s);
    int m = 2 * s;
    EXPECT_LT(brightest(g, ink.x0 - m, ink.y0 - m, ink.x1 - ink.x0 + 2 * m, ink.y1 - ink.y0 + 2 * m),
              110.0)
        << "something light within " << m << " pixels of the label's ink";
  }
}

// No label lies on the board's grid: where one stands over the board (a short
// screen's Restart and Undo), the places under its ink are its tab, not empty
// sockets; and the labels that end at the right edge keep two scales of room.
TEST_P(MediaGenerator, InGameLabelsLieOffTheGridAndOffTheRightEdge) {
  const ProfileRow p = GetParam();
  const int s = p.scale, C = 24 * s, b0 = p.h == 600 ? 60 : 0;
  TempDir t;
  ASSERT_EQ(generate(t, p.name, true).status, 0);
  LoadedFont v10(t.dir(), "verdana10", 4 * s, 16 * s), v7(t.dir(), "verdana7", 3 * s, 11 * s);
  Surface gra = load_picture(t.dir() + "gra.jpg");
  ASSERT_TRUE(gra && v10.sheet && v7.sheet);
  Pixels g = pixels_of(gra.get());
  const int empty_x = b0 + 5 * C, empty_y = b0 + 5 * C;  // a socket no label is near
  for (const Label& l : in_game_labels(p, &v10, &v7)) {
    SCOPED_TRACE(l.text);
    Ink ink = label_ink(l);
    if (l.x == -p.w) {
      EXPECT_LE(ink.x1, p.w - 2 * s);
    }
    for (int cy = 0; cy < 10; cy++)
      for (int cx = 0; cx < 10; cx++) {
        int x = b0 + cx * C, y = b0 + cy * C;
        if (ink.x1 <= x || ink.x0 >= x + C || ink.y1 <= y || ink.y0 >= y + C) continue;
        EXPECT_GT(frame_difference(g, x, y, empty_x, empty_y, C), 8.0)
            << "an empty socket under the label at cell (" << cx << ", " << cy << ")";
      }
  }
}

// The options' labels end clear of what follows them on their rows, and the
// questions' slash stands midway between YES and NO, clear of both.
TEST_P(MediaGenerator, TextsOnOneRowStandApart) {
  const ProfileRow p = GetParam();
  const int s = p.scale;
  const bool tall = p.h == 600;
  TempDir t;
  ASSERT_EQ(generate(t, p.name, true).status, 0);
  LoadedFont v10(t.dir(), "verdana10", 4 * s, 16 * s), v12(t.dir(), "verdana12", 5 * s, 19 * s);
  ASSERT_TRUE(v10.sheet && v12.sheet);
  const OptionsLayout o = options_layout(p.h, s);
  const int X = o.left;
  struct Pair {
    const char* label;
    int value_x;
    const char* value;
  } rows[] = {{"Music Vol:", o.volume_x, "<"},
              {"Sfx Vol:", o.volume_x, "<"},
              {tall ? "FullScreen:" : "Fade effects", o.third_value_x, "YES"}};
  for (const Pair& r : rows)
    for (int lit = 0; lit < 2; lit++) {
      Ink a = v10.ink(X, 0, r.label, lit), b = v10.ink(r.value_x, 0, r.value, lit);
      EXPECT_GE(b.x0 - a.x1, 4 * s) << r.label << (lit ? " (highlighted)" : "");
    }
  const int yes_x = question_yes_x(p.h, s);
  Ink yes = v12.ink(yes_x, 0, "YES", 1), no = v12.ink(yes_x + question_no_offset(s), 0, "NO", 0);
  Ink slash = v12.ink((p.w - v12.font.text_width("/")) / 2, 0, "/", 0);
  int left = slash.x0 - yes.x1, right = no.x0 - slash.x1;
  EXPECT_GE(left, 3 * s);
  EXPECT_GE(right, 3 * s);
  EXPECT_LE(std::abs(left - right), 2 * s + 1) << "gaps " << left << " and " << right;
}

// The end sequence: end1, then the strip (end2) at x 0 and E over it, then
// end3 and end4 cross-faded in at (0, 0). Each picture keeps what the one
// before it showed: end3 and end4 carry the strips exactly where end2 stands,
// and end4 keeps end3's bright title and line where they were, so a
// cross-fade never shows a strip cut short or a title twice.
TEST_P(MediaGenerator, EndPicturesOnlyAddToEachOther) {
  const ProfileRow p = GetParam();
  const int W = p.w, H = p.h, E = end_strip_x(p);
  TempDir t;
  ASSERT_EQ(generate(t, p.name, true).status, 0);
  Surface e2 = load_picture(t.dir() + "end2.jpg"), e3 = load_picture(t.dir() + "end3.jpg"),
          e4 = load_picture(t.dir() + "end4.jpg");
  ASSERT_TRUE(e2 && e3 && e4);
  ASSERT_EQ(e3->w, W);
  ASSERT_EQ(e3->h, H);
  ASSERT_EQ(e4->w, W);
  ASSERT_EQ(e4->h, H);
  Pixels strip = pixels_of(e2.get()), a = pixels_of(e3.get()), b = pixels_of(e4.get());
  auto channel_diff = [](Uint32 u, Uint32 v) {
    int d = 0;
    for (int k = 0; k < 24; k += 8) d += std::abs(int((u >> k) & 255) - int((v >> k) & 255));
    return d / 3.0;
  };
  for (const Pixels* pic : {&a, &b})
    for (int at : {0, E}) {
      double sum = 0;
      int n = 0;
      for (int y = 0; y < H; y++)
        for (int x = 0; x < strip.w && at + x < W; x++, n++)
          sum += channel_diff(strip.px[size_t(y) * strip.w + x], pic->px[size_t(y) * W + at + x]);
      EXPECT_LT(sum / n, 6.0) << (pic == &a ? "end3" : "end4") << ": strip at x " << at;
    }
  double sum = 0;
  int n = 0;
  for (size_t i = 0; i < a.px.size(); i++) {
    Uint32 v = a.px[i];
    if (std::min({(v >> 16) & 255, (v >> 8) & 255, v & 255}) < 200) continue;  // not light ink
    sum += channel_diff(v, b.px[i]);
    n++;
  }
  ASSERT_GT(n, 0) << "end3 shows no title";
  EXPECT_LT(sum / n, 16.0) << "end4 moves end3's title or first line";
}

INSTANTIATE_TEST_SUITE_P(Profiles, MediaGenerator, ::testing::ValuesIn(profiles()),
                         [](const ::testing::TestParamInfo<ProfileRow>& info) {
                           return info.param.name;
                         });

TEST(MediaGeneratorProfiles, TheSixDeviceProfilesAreListed) {
  std::map<std::string, int> seen;
  for (const ProfileRow& r : profiles()) {
    char key[64];
    snprintf(key, sizeof key, "%d %d %d %d", r.scheme, r.scale, r.w, r.h);
    seen[key]++;
  }
  for (const char* want : {"4 2 480 640", "1 1 240 320", "2 1 240 320", "4 1 320 240",
                           "4 2 800 600", "2 1 240 240"})
    EXPECT_EQ(seen[want], 1) << want;
}

// Loose mode: the indexes hold only the end marker, the data files are empty,
// and every member lies beside them as a file of its own.
TEST(MediaGeneratorLoose, IndexesHoldOnlyTheEndMarker) {
  TempDir t;
  ProgramRun run = generate(t, "1 1 240 320", true);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string dir = t.dir();
  for (const char* index : {"gfx.def", "msx.def"}) {
    std::istringstream in(read_file_text(dir + index));
    std::string name;
    int a = -1, b = -1;
    in >> name >> a >> b;
    EXPECT_EQ(name, "end") << index;
    ResourceArchive* archive = new ResourceArchive();
    open_archive(*archive, dir.c_str(), "x.pak", index);
    EXPECT_EQ(archive->count, 0) << index;
    delete archive;
  }
  EXPECT_EQ(std::filesystem::file_size(dir + "gfx.pak"), 0u);
  EXPECT_EQ(std::filesystem::file_size(dir + "msx.pak"), 0u);
  for (const char* name : picture_members) {
    Surface pic = load_picture(dir + name);
    EXPECT_TRUE(pic) << name;
  }
  for (const char* name : sound_members) EXPECT_GT(file_bytes(dir + name).size(), 44u) << name;
  for (const char* name : {"verdana12.txt", "verdana10.txt", "verdana7.txt", "bravo80.txt",
                           "level.txt", "config.tll"})
    EXPECT_TRUE(std::filesystem::exists(dir + name)) << name;
}

// With the hardware buttons, the game's background shows the direction pad:
// each of its four hit rectangles holds a bright arrow, which a device
// without the pad does not show there.
TEST(MediaGeneratorPad, ArrowsStandAtTheHitRectangles) {
  struct Rect {
    int x, y, w, h;
  } rects[4] = {{88, 283, 58, 32}, {88, 249, 58, 32}, {147, 265, 58, 32}, {29, 265, 58, 32}};
  auto brightest = [](const Pixels& p, const Rect& r) {
    int best = 0;
    for (int y = r.y + 8; y < r.y + r.h - 8; y++)
      for (int x = r.x + 16; x < r.x + r.w - 16; x++) {
        Uint32 v = p.px[size_t(y) * p.w + x];
        best = std::max(best, int(std::min({(v >> 16) & 255, (v >> 8) & 255, v & 255})));
      }
    return best;
  };
  TempDir with, without;
  ASSERT_EQ(generate(with, "1 1 240 320", true).status, 0);
  ASSERT_EQ(generate(without, "2 1 240 320", true).status, 0);
  Surface a = load_picture(with.dir() + "gra.jpg"), b = load_picture(without.dir() + "gra.jpg");
  ASSERT_TRUE(a && b);
  Pixels pa = pixels_of(a.get()), pb = pixels_of(b.get());
  for (const Rect& r : rects) {
    EXPECT_GT(brightest(pa, r), 200) << "pad key at " << r.x << "," << r.y;
    double diff = 0;
    for (int y = r.y; y < r.y + r.h; y++)
      for (int x = r.x; x < r.x + r.w; x++) {
        Uint32 u = pa.px[size_t(y) * pa.w + x], v = pb.px[size_t(y) * pb.w + x];
        for (int k = 0; k < 24; k += 8) diff += std::abs(int((u >> k) & 255) - int((v >> k) & 255));
      }
    EXPECT_GT(diff / (3.0 * r.w * r.h), 15.0) << "no pad key drawn at " << r.x << "," << r.y;
  }
}

// Four numbers work without a profile name; wrong configurations are refused.
TEST(MediaGeneratorConfig, NumbersOrNamesAndRefusals) {
  struct Case {
    const char* config;
    bool ok;
  } cases[] = {{"4 1 320 240", true},  {"pocketpc", true},     {"no-such-profile", false},
               {"4 2 320 240", false}, {"4 1 200 320", false}, {"4 1 320", false}};
  for (const Case& c : cases) {
    TempDir t;
    ProgramRun run = generate(t, c.config, true);
    EXPECT_EQ(run.status == 0, c.ok) << c.config << ": " << run.err;
    if (c.ok) {
      Surface intro = load_picture(t.dir() + "intro.jpg");
      ASSERT_TRUE(intro) << c.config;
      EXPECT_EQ(intro->w, c.config[0] == 'p' ? 240 : 320);
    }
  }
}

// A name that is no profile: one line that names every profile there is, so
// `make media-NAME` with a wrong NAME shows the right ones.
TEST(MediaGeneratorConfig, AnUnknownNameListsTheProfiles) {
  TempDir t;
  ProgramRun run = generate(t, "pocket", true);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("no profile \"pocket\""), std::string::npos) << run.err;
  std::string names;
  for (const ProfileRow& r : profiles()) names += (names.empty() ? "" : ", ") + r.name;
  ASSERT_FALSE(names.empty());
  EXPECT_NE(run.err.find("the profiles are: " + names + "\n"), std::string::npos) << run.err;
}

}  // namespace
