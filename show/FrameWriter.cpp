#include "show/FrameWriter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/ImageFile.h"

namespace StarterKit {

std::string FrameWriter::PathFor(std::int64_t frame) const {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
  return (std::filesystem::path(folder) / name).string();
}

bool FrameWriter::Write(std::int64_t frame, int width, int height) const {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  // GL gives the bottom row first; pictures want the top row first, opaque.
  std::vector<std::uint8_t> picture(pixels.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int r = 0; r < height; ++r)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - r) * row), row,
                picture.begin() + static_cast<std::ptrdiff_t>(r * row));
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = 255;

  const std::string path = PathFor(frame);
  if (Platform::SavePng(path, width, height, picture)) return true;
  std::fprintf(stderr, "%s: cannot write the captured frame\n", path.c_str());
  return false;
}

}  // namespace StarterKit
