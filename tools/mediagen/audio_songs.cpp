// SPDX-License-Identifier: GPL-3.0-or-later
// The game's two tunes. "intro.mod" is a bright C major song for the menus;
// "qd_gra.mod" is a slower F major piece with a bell lead and soft drums,
// easy to hear for a long time while thinking. Both are written as
// chord progressions, melody lines and drum bars; the helpers below turn
// those into pattern cells.
#include "tools/mediagen/audio_gen.h"
#include "tools/mediagen/audio.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

const int kLead = 0, kHarmony = 1, kBass = 2, kDrums = 3;

// Sample numbers of the instruments a song uses (1-based, 0 when absent).
struct Kit {
  int major = 0, minor = 0, dom7 = 0, maj7 = 0, min7 = 0;
  int bass = 0;
  int kick = 0, snare = 0, hat = 0, open_hat = 0, shaker = 0;
};

struct Span {
  int root;     // semitone above C, 0..11
  int third;    // semitones to the chord's third
  int sample;   // the chord sample
  int start, len;
};

int add_sample(Module& m, const char* name, const Wave& w, int volume) {
  m.samples.push_back(make_sample(name, w, volume));
  return (int)m.samples.size();
}

// "C", "Am", "G7", "Fmaj7", "Dm7", "Bb", "F#m" with ":rows".
std::vector<Span> parse_chords(const std::string& line, const Kit& kit) {
  static const int letter_semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  std::vector<Span> spans;
  std::istringstream in(line);
  std::string tok;
  int row = 0;
  while (in >> tok) {
    Span s{};
    int len = 16;
    size_t colon = tok.find(':');
    if (colon != std::string::npos) {
      len = std::atoi(tok.c_str() + colon + 1);
      tok.resize(colon);
    }
    if (tok.empty() || tok[0] < 'A' || tok[0] > 'G') continue;
    s.root = letter_semis[tok[0] - 'A'];
    size_t i = 1;
    if (i < tok.size() && tok[i] == '#') s.root++, i++;
    else if (i < tok.size() && tok[i] == 'b') s.root += 11, i++;
    s.root %= 12;
    std::string q = tok.substr(i);
    s.third = 4;
    if (q == "") s.sample = kit.major;
    else if (q == "m") s.sample = kit.minor, s.third = 3;
    else if (q == "7") s.sample = kit.dom7;
    else if (q == "maj7") s.sample = kit.maj7;
    else if (q == "m7") s.sample = kit.min7, s.third = 3;
    s.start = row;
    s.len = len;
    row += len;
    spans.push_back(s);
  }
  return spans;
}

// Chord roots sit between A-1 and G#2, so the voicings stay in one register.
int chord_note(int root) { return root >= 9 ? root : root + 12; }

// Rhythm strings are indexed by the row within the chord (mod 16):
// 'X' full hit, 'x' softer hit, '-' fade out, '.' hold.
void write_chords(const Module& m, ModPattern& p, const std::vector<Span>& spans,
                  const char* rhythm, int volume) {
  for (const Span& s : spans) {
    for (int r = 0; r < s.len && s.start + r < kRows; r++) {
      char c = rhythm[r % 16];
      ModCell& cell = p.cell[s.start + r][kHarmony];
      if (c == 'X' || c == 'x' || (r == 0 && c != '-'))
        put_note(cell, chord_note(s.root), s.sample, c == 'x' ? volume * 3 / 4 : volume, m);
      else if (c == '-') {
        cell.fx = 0xA;
        cell.param = 0x04;
      }
    }
  }
}

// Bass rhythm: 'R' root, '3' third, '5' fifth, '8' octave, 'r' soft root,
// '-' fade, '.' hold. The bass root is in octave 2.
void write_bass(const Module& m, ModPattern& p, const std::vector<Span>& spans, int sample,
                const char* rhythm, int volume) {
  for (const Span& s : spans) {
    int root = 12 + s.root;
    for (int r = 0; r < s.len && s.start + r < kRows; r++) {
      char c = rhythm[r % 16];
      ModCell& cell = p.cell[s.start + r][kBass];
      int n = -1, vol = volume;
      if (c == 'R') n = root;
      else if (c == 'r') n = root, vol = volume * 2 / 3;
      else if (c == '3') n = root + s.third;
      else if (c == '5') n = root + 7;
      else if (c == '8') n = root + 12;
      else if (c == '-') {
        cell.fx = 0xA;
        cell.param = 0x08;
      }
      if (n >= 0) put_note(cell, n, sample, vol, m);
    }
  }
}

// One string of 16 characters a bar: 'k' kick, 's' snare, 'S' loud snare,
// 'g' ghost snare, 'h' hat, 'H' loud hat, 'o' open hat, 'x' shaker. Each
// plays at its sample's own volume, the accents and ghosts relative to it.
void write_drums(const Module& m, ModPattern& p, const Kit& kit,
                 const std::vector<std::string>& bars) {
  const int c3 = 24;
  int row = 0;
  for (const std::string& bar : bars) {
    for (size_t i = 0; i < 16 && i < bar.size() && row < kRows; i++, row++) {
      int sample = 0, scale = 4;  // in quarters of the sample's volume
      switch (bar[i]) {
        case 'k': sample = kit.kick; break;
        case 's': sample = kit.snare; break;
        case 'S': sample = kit.snare, scale = 5; break;
        case 'g': sample = kit.snare, scale = 2; break;
        case 'h': sample = kit.hat; break;
        case 'H': sample = kit.hat, scale = 5; break;
        case 'o': sample = kit.open_hat; break;
        case 'x': sample = kit.shaker; break;
        default: break;
      }
      if (sample) put_note(p.cell[row][kDrums], c3, sample, m.samples[sample - 1].volume * scale / 4, m);
    }
  }
}

// Speed and tempo on the first row of the first pattern, so that every
// pass of the loop starts the same. They take free effect slots.
bool place_timing(Module& m, int speed, int tempo) {
  ModPattern& p = m.patterns[m.order[0]];
  int fx[2][2] = {{0xF, speed}, {0xF, tempo}};
  int placed = 0;
  for (int c = kChannels - 1; c >= 0 && placed < 2; c--) {
    ModCell& cell = p.cell[0][c];
    if (cell.fx == 0 && cell.param == 0) {
      cell.fx = fx[placed][0];
      cell.param = fx[placed][1];
      placed++;
    }
  }
  return placed == 2;
}

struct Section {
  const char* chords;
  const char* melody;
  const char* chord_rhythm;
  const char* bass_rhythm;
  std::vector<std::string> drums;
};

void add_section(Module& m, const Kit& kit, const Section& s, int lead, int lead_vol,
                 int vibrato, int chord_vol, int bass_vol) {
  m.patterns.emplace_back();
  ModPattern& p = m.patterns.back();
  std::vector<Span> spans = parse_chords(s.chords, kit);
  write_line(m, p, kLead, lead, s.melody, lead_vol, vibrato);
  write_chords(m, p, spans, s.chord_rhythm, chord_vol);
  write_bass(m, p, spans, kit.bass, s.bass_rhythm, bass_vol);
  write_drums(m, p, kit, s.drums);
}

Module intro_song(bool& timed) {
  Module m;
  m.title = "quindle intro";
  Kit kit;
  int lead = add_sample(m, "pulse lead", synth_square_lead(), 40);
  int soft = add_sample(m, "soft lead", synth_soft_lead(), 46);
  kit.major = add_sample(m, "pad major", synth_chord({4, 5, 6}), 30);
  kit.minor = add_sample(m, "pad minor", synth_chord({10, 12, 15}), 30);
  kit.dom7 = add_sample(m, "pad seventh", synth_chord({4, 5, 6, 7}), 30);
  kit.bass = add_sample(m, "pluck bass", synth_pluck_bass(), 52);
  kit.kick = add_sample(m, "kick", synth_kick(), 64);
  kit.snare = add_sample(m, "snare", synth_snare(), 46);
  kit.hat = add_sample(m, "hat", synth_hat(false), 26);
  kit.open_hat = add_sample(m, "open hat", synth_hat(true), 26);
  kit.shaker = add_sample(m, "shaker", synth_shaker(), 30);

  const char* stabs = "X...-.x...X...-.";
  const char* pad = "X...............";
  const char* drive = "R..R..R.5..R..8.";
  const char* walk = "R.......5...8...";
  std::vector<std::string> groove = {"k.h.s.h.k.h.s.hh", "k.h.s.h.k.khs.h.",
                                     "k.h.s.h.k.h.s.hh", "k.h.s.h.k.s.S.SS"};
  std::vector<std::string> light = {"k...h...s...h...", "k...h...s...h.h.",
                                    "k...h...s...h...", "k...h...s.h.s.ss"};
  std::vector<Section> sections = {
      {"C Am F G",
       "G2:4 E3:4 D3:2 C3:2 D3:4  E3:6 C3:2 A2:8  F2:2 A2:2 C3:4 A2:2 C3:2 F3:4  D3:4 E3:2 D3:2 B2:4 G2:4",
       stabs, drive, groove},
      {"C Am F:8 G:8 C",
       "G2:4 E3:4 D3:2 C3:2 G3:4  E3:6 D3:2 C3:4 A2:4  A2:2 C3:2 F3:4 G3:4 F3:2 D3:2  E3:8 C3:4 r:4",
       stabs, drive, groove},
      {"F G Em Am",
       "A3:6 G3:2 F3:4 C3:4  D3:6 E3:2 F3:4 D3:4  G3:6 F3:2 E3:4 B2:4  C3:8 A2:4 E3:4",
       pad, walk, light},
      {"Dm G7 Em:8 Am:8 F:8 G:8",
       "F3:4 E3:2 D3:2 A2:4 D3:4  B2:4 D3:2 G3:2 F3:4 D3:4  E3:4 B2:4 C3:4 E3:4  F3:4 A3:4 G3:8",
       pad, walk, {"k...h...s...h...", "k...h...s...h.h.", "k...h...s...h...", "k.h.s.h.s.ssSsSS"}},
      {"C Am F G7",
       "E3:4 G3:4 C3:2 D3:2 E3:4  C3:4 E3:4 A3:8  A3:4 G3:2 F3:2 C3:4 A2:4  D3:4 B2:2 C3:2 D3:4 B2:4",
       stabs, drive, {"k.h.s.h.k.h.s.hh", "k.h.s.o.k.khs.h.", "k.h.s.h.k.h.s.hh", "k.h.s.h.s.sSSSSS"}},
      // The opening tune again, answered a step higher, before the close.
      {"C Am F G",
       "C3:4 G3:4 E3:2 D3:2 E3:4  E3:6 G3:2 A3:8  A3:2 G3:2 F3:4 C3:2 F3:2 A3:4  G3:4 A3:2 G3:2 D3:4 B2:4",
       stabs, drive, {"k.h.s.o.k.h.s.hh", "k.h.s.h.k.khs.o.", "k.h.s.o.k.h.s.hh", "k.h.s.h.k.s.SSSS"}},
  };
  for (size_t i = 0; i < sections.size(); i++) {
    bool b = i == 2 || i == 3;  // the middle eight: softer lead, long pads
    add_section(m, kit, sections[i], b ? soft : lead, b ? 46 : 40, 0x34, b ? 34 : 32, 52);
  }
  m.order = {0, 1, 2, 3, 5, 4};
  timed = place_timing(m, 6, 125);
  return m;
}

Module game_song(bool& timed) {
  Module m;
  m.title = "quindle board";
  Kit kit;
  int bell = add_sample(m, "bell", synth_bell(), 50);
  int soft = add_sample(m, "soft lead", synth_soft_lead(), 36);
  kit.major = add_sample(m, "pad major", synth_chord({4, 5, 6}), 30);
  kit.dom7 = add_sample(m, "pad seventh", synth_chord({4, 5, 6, 7}), 30);
  kit.maj7 = add_sample(m, "pad major 7", synth_chord({8, 10, 12, 15}), 30);
  kit.min7 = add_sample(m, "pad minor 7", synth_chord({10, 12, 15, 18}), 30);
  kit.minor = kit.min7;
  kit.bass = add_sample(m, "round bass", synth_bass(), 38);
  kit.kick = add_sample(m, "kick", synth_kick(), 44);
  kit.snare = add_sample(m, "snare", synth_snare(), 20);
  kit.hat = add_sample(m, "hat", synth_hat(false), 16);
  kit.open_hat = add_sample(m, "open hat", synth_hat(true), 16);
  kit.shaker = add_sample(m, "shaker", synth_shaker(), 22);

  const char* pad = "X...............";
  const char* pad2 = "X.......x.......";
  const char* calm = "R.......5.....r.";
  const char* step = "R.....5.8...5...";
  std::vector<std::string> soft_beat = {"k...x.x.s...x.x.", "k...x.x.s...x.xx",
                                        "k...x.x.s...x.x.", "k...x.x.s..kx.x."};
  std::vector<std::string> sparse = {"k.......x.......", "k.......x.......",
                                     "k.......x.......", "k.......x...x.x."};
  std::vector<Section> sections = {
      {"Fmaj7 Am7 Bbmaj7 C",
       "A2:6 C3:2 E3:8  E3:4 D3:4 C3:4 A2:4  D3:6 C3:2 A2:4 F2:4  G2:8 r:4 C3:4",
       pad, calm, sparse},
      {"Fmaj7 Dm7 Bbmaj7 C7",
       "A2:4 G2:2 A2:2 C3:4 F3:4  F3:6 E3:2 D3:4 A2:4  D3:6 C3:2 A2:4 F2:4  C3:4 Bb2:4 G2:4 E2:4",
       pad2, step, soft_beat},
      {"Bbmaj7 C Am7 Dm7",
       "F3:4 D3:4 A3:8  G3:4 E3:4 C3:8  C3:4 E3:4 G3:4 E3:4  F3:12 r:4",
       pad2, step, soft_beat},
      {"Gm7 Am7 Bbmaj7 C7",
       "D3:4 F3:4 Bb3:6 A3:2  G3:4 E3:4 C3:6 D3:2  D3:4 C3:4 A2:4 F2:4  G2:6 A2:2 Bb2:4 E2:4",
       pad2, step, soft_beat},
      {"Dm7 Bbmaj7 Gm7:8 C:8 Fmaj7",
       "A2:4 C3:4 F3:4 E3:4  D3:8 F3:4 D3:4  Bb2:4 D3:4 C3:4 E3:4  F3:8 r:4 C3:4",
       pad, calm, sparse},
      // A quiet turn before the tune comes round again.
      {"Bbmaj7 Am7 Gm7 C7",
       "D3:8 C3:4 A2:4  C3:8 E3:4 G3:4  F3:6 E3:2 D3:4 Bb2:4  G2:8 E3:4 C3:4",
       pad, calm, {"........x.......", "k.......x.......", "........x.......", "k.......x...x.x."}},
  };
  for (size_t i = 0; i < sections.size(); i++) {
    bool flute = i == 2 || i == 5;  // sections sung by the soft lead for colour
    add_section(m, kit, sections[i], flute ? soft : bell, flute ? 36 : 50, flute ? 0x33 : 0,
                30, 38);
  }
  m.order = {0, 1, 2, 3, 4, 5};
  timed = place_timing(m, 6, 90);
  return m;
}

}  // namespace

bool write_music(const char* out_dir) {
  bool intro_timed = false, game_timed = false;
  Module intro = intro_song(intro_timed), game = game_song(game_timed);
  if (!intro_timed || !game_timed) return false;  // a tune left no slot for its tempo
  bool ok = save_bytes(path_in_folder(out_dir, "intro.mod"), module_bytes(intro));
  return save_bytes(path_in_folder(out_dir, "qd_gra.mod"), module_bytes(game)) && ok;
}
