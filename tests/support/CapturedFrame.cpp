/*
 * Reads a PNG written by a capture run into a fixed 1280 x 720 RGBA buffer and measures rectangles
 * of it. ReadCapturedFrame zero-fills the buffer before loading, so a missing or wrongly sized
 * picture still gives a full-size black frame. The failure is reported through ADD_FAILURE, and At
 * and Brightness can still be called on the result.
 */
#include "support/CapturedFrame.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace TestSupport {

double CapturedFrame::Brightness(int x0, int y0, int x1, int y1) const {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = At(x, y);
      // Each pixel adds the plain mean of its red, green and blue bytes; alpha is ignored.
      sum += (p[0] + p[1] + p[2]) / 3.0;
    }
  // Dividing by the pixel count and by 255 scales the result from 0 to 1. For example, an
  // all-white rectangle gives 1.0 and a grey of 128 gives about 0.502.
  return sum / ((x1 - x0) * (y1 - y0) * 255.0);
}

CapturedFrame ReadCapturedFrame(const std::filesystem::path& frames, std::int64_t update) {
  char name[32];
  // The update number is zero-padded to six digits, so update 42 reads frame_000042.png.
  std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(update));
  CapturedFrame f;
  // The buffer is filled before anything can fail, so every return path hands back width * height
  // * 4 bytes.
  f.rgba.assign(static_cast<std::size_t>(CapturedFrame::width) * CapturedFrame::height * 4, 0);
  SDL_Surface* loaded = IMG_Load((frames / name).c_str());
  if (!loaded) {
    ADD_FAILURE() << "no frame " << name << ": " << IMG_GetError();
    return f;
  }
  // Converting to RGBA32 puts the bytes in memory as R, G, B, A whatever format the PNG had.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (s && s->w == CapturedFrame::width && s->h == CapturedFrame::height) {
    // Rows are copied one at a time because the surface's pitch can be wider than width * 4.
    for (int y = 0; y < CapturedFrame::height; ++y)
      std::memcpy(&f.rgba[static_cast<std::size_t>(y) * CapturedFrame::width * 4],
                  static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, CapturedFrame::width * 4);
  } else {
    ADD_FAILURE() << name << " is not a " << CapturedFrame::width << " x " << CapturedFrame::height << " picture";
  }
  SDL_FreeSurface(s);
  return f;
}

}  // namespace TestSupport
