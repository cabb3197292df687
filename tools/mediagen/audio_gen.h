// SPDX-License-Identifier: GPL-3.0-or-later
// Inner workings of the music and effect generator: the module model and its
// ProTracker writer, a small note notation for writing tunes, and the
// synthesized instruments. Used only by the audio_*.cpp files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// --- Module model -----------------------------------------------------------

const int kRows = 64;
const int kChannels = 4;
const int kNoteCount = 36;       // C-1 .. B-3, the ProTracker range
extern const int kPeriods[kNoteCount];

struct ModCell {
  int note = -1;   // 0..35 (C-1 .. B-3), -1 for none
  int sample = 0;  // 1..31, 0 for none
  int fx = 0;
  int param = 0;
};

struct ModPattern {
  ModCell cell[kRows][kChannels];
};

struct ModSample {
  std::string name;
  std::vector<int8_t> data;  // even length, begins with two zero bytes
  int volume = 64;
  int loop_start = 0;        // bytes, even
  int loop_len = 0;          // bytes, even; 0 for none
};

struct Module {
  std::string title;
  std::vector<ModSample> samples;  // up to 31
  std::vector<ModPattern> patterns;
  std::vector<int> order;
};

std::vector<uint8_t> module_bytes(const Module& m);
bool save_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
// dir/name, the '/' added when dir does not end in one.
std::string path_in_folder(const char* dir, const char* name);

// --- Synthesis --------------------------------------------------------------

// A sample as floats in -1..1 with an optional loop (in samples). The writer
// turns it into 8-bit data with the two leading zero bytes.
struct Wave {
  std::vector<float> s;
  int loop_start = 0;
  int loop_len = 0;
};

ModSample make_sample(const char* name, const Wave& w, int volume);

// Tonal instruments: at the note C-2 each plays the pitch named in its maker.
// kLeadCycle samples make one cycle of the lead's C4.
const int kLeadCycle = 32;
Wave synth_soft_lead();      // C4: flute-like, soft attack, looped sustain
Wave synth_square_lead();    // C4: rounded pulse, brighter, looped sustain
Wave synth_bell();           // C4: mallet bell, decays to silence
Wave synth_bass();           // C2: warm round bass, looped
Wave synth_pluck_bass();     // C2: plucked bass that fades
// Chords in just intonation on a root of C3; ratios like {4,5,6} (major).
Wave synth_chord(const std::vector<int>& ratios);
Wave synth_kick();
Wave synth_snare();
Wave synth_hat(bool open);
Wave synth_shaker();

// --- Notation ---------------------------------------------------------------

// Parses "C-2", "F#3", "Bb1" into 0..35; -1 when not a note.
int note_index(const std::string& name);

// Puts a note into a cell; the volume command is left out when the volume
// is the sample's own, which frees the effect slot.
void put_note(ModCell& cell, int note, int sample, int volume, const Module& m);

// Writes a line of space-separated tokens into one channel of a pattern
// from row 0: "E3:4" (note and rows, default 2), "E3:4@40" (with its own
// volume; otherwise the volume leans with the beat), "r:4" (rest: the note fades quickly), "~:4" (hold). Notes of six
// rows or more get a gentle vibrato (param `vibrato`, 0 for none) after
// their first three rows. Returns the rows written.
int write_line(const Module& m, ModPattern& p, int channel, int sample,
               const std::string& line, int volume, int vibrato);
