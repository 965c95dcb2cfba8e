// Helpers for texture tests: scratch folders for image files made in the test,
// and a probe that shows what a texture gives at one texture coordinate,
// read back from the screen.
#pragma once

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace TestSupport {

using Rgba = std::array<std::uint8_t, 4>;

// A fresh, empty folder under the system's temp folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path / name; }

 private:
  std::filesystem::path path;
};

// Writes a PNG of width x height pixels; pixel(x, y) colours each, y = 0 being
// the image's top row. Fails the test when the file cannot be written.
void WritePng(const std::filesystem::path& file, int width, int height, const std::function<Rgba(int, int)>& pixel);

// Draws `texture` over the whole viewport on unit 0 with every vertex at (s, t),
// texture environment GL_REPLACE, no blending, and returns the centre pixel.
// The GL state it changes is restored afterwards.
Rgba SampleAt(GLuint texture, float s, float t);

// Every channel within `tolerance` of the expected one.
::testing::AssertionResult NearRgba(const Rgba& actual, const Rgba& expected, int tolerance = 2);

}  // namespace TestSupport
