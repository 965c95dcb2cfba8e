/*
 * Test helpers for texture checks: temporary directories, PNG writing through Platform::SavePng,
 * and a GL probe that renders one texture coordinate over the viewport and reads the centre pixel
 * back. SampleAt needs a current GL context with a back buffer and the fixed-function matrix and
 * attribute stacks.
 */
#include "support/TextureProbe.h"

#include <unistd.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "platform/ImageFile.h"

namespace TestSupport {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::random_device rd;
  // Named the same way as ShowDir's directories, by process id and a random number, under the
  // system temp directory.
  path = fs::temp_directory_path() / ("kettle_tex_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
  fs::create_directories(path);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

void WritePng(const fs::path& file, int width, int height, const std::function<Rgba(int, int)>& pixel) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixel(x, y);
      // Pixels are appended row by row from y = 0, which gives the top-first RGBA layout passed to
      // SavePng.
      rgba.insert(rgba.end(), p.begin(), p.end());
    }
  // On failure, ASSERT_TRUE fails the test and returns from this void function.
  ASSERT_TRUE(Platform::SavePng(file.string(), width, height, rgba)) << "cannot write " << file;
}

Rgba SampleAt(GLuint texture, float s, float t) {
  glActiveTexture(GL_TEXTURE0);
  // Switches, texture environment and binding go back as they were.
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBegin(GL_QUADS);
  // Every vertex carries the same (s, t), so every covered fragment shows the texture's value at
  // that one coordinate; with identity matrices the quad spans clip space and fills the viewport.
  for (auto [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
    glTexCoord2f(s, t);
    glVertex2i(x, y);
  }
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  Rgba p{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  // With a 1280 x 720 viewport at the origin, this reads pixel (640, 360) of the back buffer.
  glReadPixels(viewport[0] + viewport[2] / 2, viewport[1] + viewport[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

::testing::AssertionResult NearRgba(const Rgba& actual, const Rgba& expected, int tolerance) {
  // Unary + prints channels as numbers rather than characters. With tolerance 2, a channel of 130
  // against an expected 127 fails, since 3 > 2.
  for (int i = 0; i < 4; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "got (" << +actual[0] << ", " << +actual[1] << ", " << +actual[2] << ", " << +actual[3]
             << "), expected (" << +expected[0] << ", " << +expected[1] << ", " << +expected[2] << ", "
             << +expected[3] << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

}  // namespace TestSupport
