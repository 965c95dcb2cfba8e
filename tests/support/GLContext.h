// A real OpenGL context for tests: a hidden 1280 x 720 window with the same
// 3.2 compatibility context the show asks for (Mesa under Xvfb in CI).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Window.h"

namespace TestSupport {

// One window for the whole test executable; created on first use.
Platform::Window& SharedGLWindow();

// Fixture: makes the context current, resets the GL state the show relies on
// (viewport, matrices, no program, unit 0 active) and clears to black.
class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // RGBA of one pixel of the back buffer, counted from the lower-left corner.
  static std::array<std::uint8_t, 4> ReadPixel(int x, int y);
  // The whole back buffer, bottom row first.
  static std::vector<std::uint8_t> ReadPixels(int width = 1280, int height = 720);
};

}  // namespace TestSupport
