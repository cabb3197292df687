// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser's SDL lacks of the SDL 1.2 the game calls: loading a wave
// (RIFF PCM, 8 or 16 bits, mono or stereo), the conversion of its samples to
// 16-bit stereo at the same rate, a faster IMG_Load_RW, and SDL_gfx's zoomSurfaceSize and
// zoomSurface (the browser's own zoom lets the canvas scale, which neither
// picks SDL_gfx's pixels nor stays sharp). The desktop build has all of these
// from SDL and SDL_gfx; only the browser build compiles this file.
#include <emscripten.h>
#include <SDL/SDL.h>
#include <SDL/SDL_rotozoom.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "platform/zoom_steps.h"

// The bytes behind one of the browser SDL's streams (a memory block or a
// file name), copied into a new buffer; null when there are none.
EM_JS(void*, web_stream_bytes, (int id, int* size), {
  var rw = SDL.rwops[id];
  if (!rw) return 0;
  var bytes;
  try {
    bytes = rw.filename !== undefined ? FS.readFile(rw.filename)
                                      : HEAPU8.subarray(rw.bytes, rw.bytes + rw.count);
  } catch (e) {
    return 0;
  }
  var out = _malloc(bytes.length || 1);
  HEAPU8.set(bytes, out);
  HEAP32[size >> 2] = bytes.length;
  return out;
});

// The browser's SDL numbers its streams from 0, and a stream numbered 0 reads
// as a null pointer to SDL 1.2 code: that number is taken before any game code runs.
static const char nothing = 0;
[[maybe_unused]] static SDL_RWops* const stream_zero = SDL_RWFromConstMem(&nothing, 1);

// The bytes of the stream `src` (closed when freesrc says so), as
// web_stream_bytes gives them; null, with SDL's error naming `what`, when
// there are none.
static Uint8* read_stream(SDL_RWops* src, int freesrc, int* size, const char* what) {
  Uint8* data = (Uint8*)web_stream_bytes((int)(intptr_t)src, size);
  if (freesrc) SDL_FreeRW(src);
  if (!data) SDL_SetError("Couldn't read the %s", what);
  return data;
}

static Uint32 le32(const Uint8* p) { return p[0] | p[1] << 8 | p[2] << 16 | (Uint32)p[3] << 24; }
static Uint16 le16(const Uint8* p) { return (Uint16)(p[0] | p[1] << 8); }

extern "C" SDL_AudioSpec* SDL_LoadWAV_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec* format,
                                         Uint8** audio_buf, Uint32* audio_len) {
  int size = 0;
  Uint8* data = read_stream(src, freesrc, &size, "wave");
  if (!data) return nullptr;
  SDL_AudioSpec* result = nullptr;
  const Uint8* fmt = nullptr;
  if (size >= 12 && !memcmp(data, "RIFF", 4) && !memcmp(data + 8, "WAVE", 4)) {
    // Walk the chunks: "fmt " first, then "data".
    for (long at = 12; at + 8 <= size;) {
      Uint32 len = le32(data + at + 4);
      if (len > (Uint32)(size - at - 8)) len = (Uint32)(size - at - 8);
      const Uint8* body = data + at + 8;
      if (!memcmp(data + at, "fmt ", 4) && len >= 16) {
        fmt = body;
      } else if (!memcmp(data + at, "data", 4) && fmt) {
        int bits = le16(fmt + 14), channels = le16(fmt + 2);
        if (le16(fmt) != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2) break;
        memset(format, 0, sizeof *format);
        format->freq = (int)le32(fmt + 4);
        format->format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        format->channels = (Uint8)channels;
        *audio_len = len - len % (Uint32)(channels * bits / 8);
        *audio_buf = (Uint8*)malloc(*audio_len ? *audio_len : 1);
        if (*audio_buf) memcpy(*audio_buf, body, *audio_len), result = format;
        break;
      }
      at += 8 + (long)len + (len & 1);
    }
  }
  free(data);
  if (!result) SDL_SetError("Not a PCM wave of 8 or 16 bits, mono or stereo");
  return result;
}

extern "C" void SDL_FreeWAV(Uint8* audio_buf) { free(audio_buf); }

// The decoder the browser's SDL_image uses (its stb_image), asked for four
// channels: what the browser's IMG_Load_RW makes of any picture, an opaque
// alpha added to one without, but without its copy of every pixel, one at a
// time in JavaScript, into the surface's canvas.
extern "C" unsigned char* stbi_load_from_memory(const unsigned char* buffer, int len, int* x, int* y,
                                                int* channels_in_file, int desired_channels);
extern "C" void stbi_image_free(void* retval_from_stbi_load);
extern "C" const char* stbi_failure_reason(void);

// RGBA bytes into a surface's canvas, whole, read where they lie.
EM_JS(void, web_put_pixels, (SDL_Surface* surface, const Uint8* pixels, int w, int h), {
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4);
  SDL.surfaces[surface].ctx.putImageData(new ImageData(bytes, w, h), 0, 0);
});

extern "C" SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
  int size = 0;
  Uint8* data = read_stream(src, freesrc, &size, "picture");
  if (!data) return nullptr;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  free(data);
  if (!pixels) {
    SDL_SetError("%s", stbi_failure_reason());
    return nullptr;
  }
  SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000ff, 0x0000ff00,
                                          0x00ff0000, 0xff000000);
  if (out) web_put_pixels(out, pixels, w, h);
  stbi_image_free(pixels);
  return out;
}

// Only what the game asks for: to 16-bit stereo at the same rate. The source's
// channel count is kept in filter_index.
extern "C" int SDL_BuildAudioCVT(SDL_AudioCVT* cvt, SDL_AudioFormat src_format, Uint8 src_channels,
                                 int src_rate, SDL_AudioFormat dst_format, Uint8 dst_channels,
                                 int dst_rate) {
  memset(cvt, 0, sizeof *cvt);
  bool supported = (src_format == AUDIO_U8 || src_format == AUDIO_S16LSB) &&
                   (src_channels == 1 || src_channels == 2) && dst_format == AUDIO_S16LSB &&
                   dst_channels == 2 && src_rate == dst_rate;
  if (!supported) {
    SDL_SetError("Unsupported audio conversion");
    return -1;
  }
  cvt->src_format = src_format;
  cvt->dst_format = dst_format;
  cvt->filter_index = src_channels;
  cvt->len_mult = (src_format == AUDIO_U8 ? 2 : 1) * (src_channels == 1 ? 2 : 1);
  cvt->len_ratio = cvt->len_mult;
  cvt->rate_incr = 1.0;
  cvt->needed = cvt->len_mult > 1;
  return cvt->needed;
}

extern "C" int SDL_ConvertAudio(SDL_AudioCVT* cvt) {
  int channels = cvt->filter_index, in_bytes = cvt->src_format == AUDIO_U8 ? 1 : 2;
  int frames = cvt->len / (channels * in_bytes);
  Sint16* out = (Sint16*)cvt->buf;
  // Backwards, so the wider samples never overwrite ones still to be read.
  for (int i = frames - 1; i >= 0; --i) {
    for (int c = 1; c >= 0; --c) {
      int k = i * channels + (channels == 2 ? c : 0);
      Sint16 v = in_bytes == 1 ? (Sint16)((cvt->buf[k] - 128) << 8)
                               : (Sint16)le16(cvt->buf + 2 * k);
      out[2 * i + c] = v;
    }
  }
  cvt->len_cvt = frames * 4;
  return 0;
}

// SDL_gfx's size of a zoomed picture: each side times its factor, rounded,
// at least one pixel.
extern "C" void zoomSurfaceSize(int width, int height, double zoomx, double zoomy, int* dstwidth,
                                int* dstheight) {
  const double least = 0.001;
  zoomx = std::fabs(zoomx) < least ? least : std::fabs(zoomx);
  zoomy = std::fabs(zoomy) < least ? least : std::fabs(zoomy);
  *dstwidth = (int)std::floor(width * zoomx + 0.5);
  *dstheight = (int)std::floor(height * zoomy + 0.5);
  if (*dstwidth < 1) *dstwidth = 1;
  if (*dstheight < 1) *dstheight = 1;
}

// SDL_gfx's zoomSurface without smoothing (the only kind the game asks for),
// into a new 32-bit RGBA picture.
extern "C" SDL_Surface* zoomSurface(SDL_Surface* src, double zoomx, double zoomy, int) {
  if (!src || src->format->BytesPerPixel != 4) return nullptr;
  int w, h;
  zoomSurfaceSize(src->w, src->h, zoomx, zoomy, &w, &h);
  SDL_Surface* dst = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, src->format->Rmask,
                                          src->format->Gmask, src->format->Bmask, 0xff000000);
  if (!dst) return nullptr;
  std::vector<int> columns, rows;
  zoom_steps(src->w, w, columns);
  zoom_steps(src->h, h, rows);
  SDL_LockSurface(src);  // the canvases' pixels, copied out
  SDL_LockSurface(dst);
  for (int y = 0; y < h; ++y) {
    const Uint32* from = (const Uint32*)((const Uint8*)src->pixels + rows[y] * src->pitch);
    Uint32* to = (Uint32*)((Uint8*)dst->pixels + y * dst->pitch);
    for (int x = 0; x < w; ++x) to[x] = from[columns[x]];
  }
  SDL_UnlockSurface(dst);  // and the scaled ones copied into the new canvas
  SDL_UnlockSurface(src);
  return dst;
}
