// Our stand-in for the handheld's sound library (first cut: accepts every call, silent).
#include "platform/hss.h"
#include <cstring>

struct hssMusic::Impl {};
struct hssSound::Impl {};

hssSpeaker::hssSpeaker() {}
hssSpeaker::~hssSpeaker() {}
int hssSpeaker::open(unsigned, unsigned, bool, unsigned, unsigned) { return -1; }
void hssSpeaker::volumeSounds(unsigned) {}
void hssSpeaker::volumeMusics(unsigned) {}
int hssSpeaker::playSound(hssSound*, unsigned) { return -1; }
int hssSpeaker::playMusic(hssMusic*, unsigned) { return -1; }
void hssSpeaker::stopMusics() {}
void hssSpeaker::render(int16_t* out, int frames) {
  if (frames > 0) memset(out, 0, sizeof(int16_t) * 2 * frames);
}
bool hssSpeaker::is_open() const { return false; }

hssMusic::hssMusic() : impl(nullptr) {}
hssMusic::~hssMusic() {}
void hssMusic::loop(bool) {}
int hssMusic::load(const unsigned short*) { return -1; }
int hssMusic::load(void*, bool) { return -1; }

hssSound::hssSound() : impl(nullptr) {}
hssSound::~hssSound() {}
int hssSound::load(const unsigned short*) { return -1; }
int hssSound::load(void*, bool) { return -1; }
