// SPDX-License-Identifier: GPL-3.0-or-later
// Frames that repeat the last one are not drawn again. A frame's drawing is a
// list of copies and fills onto the display; when a frame's list is the last
// frame's, from the same unchanged pictures, and the last frame left the
// display as it found it, this frame leaves it so too: the display is a fixed
// point of that list. So after two frames of one list with equal pictures the
// list is held back and compared as it comes, and drawn only when it differs.
#include "gfx/frames.h"
#include <cstring>
#include <vector>
#include "gfx/blit.h"
#include "gfx/video.h"
#include "platform/target.h"

namespace {

// One copy (from a picture) or fill (no picture) onto the display, with the
// picture's alpha and key as they were: a list of these makes a frame.
struct Draw {
  SDL_Surface* from;
  int sx, sy, w, h, x, y;
  Uint32 flags, key, color;
  Uint8 alpha;
  bool operator==(const Draw& o) const {
    return from == o.from && sx == o.sx && sy == o.sy && w == o.w && h == o.h && x == o.x &&
           y == o.y && flags == o.flags && key == o.key && color == o.color && alpha == o.alpha;
  }
};

bool enabled = false;
std::vector<Draw> last, now;  // the last frame's list and this frame's so far
bool listed = true;           // this frame so far did nothing but listed draws
bool steady = false;          // the display is a fixed point of `last`
bool held = false;            // this frame's draws so far are held back, not drawn
bool flipped = false;         // a flip ended this frame
bool picture_kept = false;    // `kept` holds the display as the last frame left it
std::vector<Uint8> kept;
unsigned long skipped = 0;
bool last_skipped = false;
bool replaying = false;       // drawing what was held back

void draw(const Draw& d) {
  if (!d.from) {
    SDL_Rect r = {(Sint16)d.x, (Sint16)d.y, (Uint16)d.w, (Uint16)d.h};
    SDL_FillRect(screen, &r, d.color);
    return;
  }
  SDL_Surface* s = d.from;
  Uint32 flags = s->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY);
  Uint8 alpha = surface_alpha(s);
  Uint32 key = surface_colorkey(s);
  bool other = flags != d.flags || alpha != d.alpha || key != d.key;
  if (other) {
    SDL_SetAlpha(s, d.flags & SDL_SRCALPHA, d.alpha);
    SDL_SetColorKey(s, d.flags & SDL_SRCCOLORKEY, d.key);
  }
  SDL_Rect part = {(Sint16)d.sx, (Sint16)d.sy, (Uint16)d.w, (Uint16)d.h};
  SDL_Rect to = {(Sint16)d.x, (Sint16)d.y, 0, 0};
  blit_surface(s, &part, screen, &to);
  if (other) {
    SDL_SetAlpha(s, flags & SDL_SRCALPHA, alpha);
    SDL_SetColorKey(s, flags & SDL_SRCCOLORKEY, key);
  }
}

// Draws what was held back: the display then is what drawing all of it at
// once would have made.
void release() {
  if (!held) return;
  held = false;
  replaying = true;
  for (const Draw& d : now) draw(d);
  replaying = false;
}

// Whether this draw, the next of the frame, is held back.
bool hold(const Draw& d) {
  if (!enabled || !listed || replaying) return false;
  now.push_back(d);
  if (held && now.size() <= last.size() && last[now.size() - 1] == d) return true;
  now.pop_back();
  release();
  now.push_back(d);
  return false;
}

size_t picture_bytes() { return screen ? (size_t)screen->h * screen->pitch : 0; }

bool picture_unchanged() {
  return picture_kept && kept.size() == picture_bytes() &&
         memcmp(kept.data(), screen->pixels, kept.size()) == 0;
}

void keep_picture() {
  kept.assign((const Uint8*)screen->pixels, (const Uint8*)screen->pixels + picture_bytes());
  picture_kept = true;
}

void forget() {
  release();
  steady = held = picture_kept = false;
  last.clear();
  now.clear();
  listed = true;
}

}  // namespace

void skip_unchanged_frames(bool on) {
  forget();
  enabled = on;
}

bool hold_blit(SDL_Surface* from, int sx, int sy, int w, int h, int x, int y) {
  Draw d = {from, sx, sy, w, h, x, y, from->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY),
            surface_colorkey(from), 0, surface_alpha(from)};
  return hold(d);
}

void fill_display(SDL_Rect* rect, Uint32 color) {
  SDL_Rect r = rect ? *rect : SDL_Rect{0, 0, (Uint16)screen->w, (Uint16)screen->h};
  Draw d = {nullptr, 0, 0, r.w, r.h, r.x, r.y, 0, 0, color, 0};
  if (!hold(d)) SDL_FillRect(screen, &r, color);
}

void display_touched() {
  if (!enabled || replaying) return;
  release();
  listed = false;
}

void picture_changed() {
  if (!enabled || replaying) return;
  release();
  listed = false;
}

bool frame_needs_flip() {
  if (!enabled) return true;
  flipped = true;
  last_skipped = held && now.size() == last.size();
  if (last_skipped) {
    ++skipped;
    now.clear();
    return false;
  }
  release();
  return true;
}

void frame_flipped() {
  if (!enabled) return;
  // Only a display in the game's memory is compared (never a hardware one),
  // under a lock where it needs one (an X display's blits may still be
  // under way).
  bool repeats = screen && !(screen->flags & SDL_HWSURFACE) && direct_pixel_paths() && listed &&
                 now == last;
  bool locked = repeats && SDL_MUSTLOCK(screen);
  if (locked && SDL_LockSurface(screen) < 0) repeats = locked = false;
  if (!repeats) {
    steady = picture_kept = false;
  } else if (picture_unchanged()) {
    steady = true;
  } else {
    keep_picture();
  }
  if (locked) SDL_UnlockSurface(screen);
  last.swap(now);
  now.clear();
  listed = true;
  held = steady;
}

void frame_finished() {
  if (!enabled) return;
  if (!flipped) forget(), last_skipped = false;
  flipped = false;
}

unsigned long frames_skipped() { return skipped; }
bool last_frame_skipped() { return last_skipped; }
