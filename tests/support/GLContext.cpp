/*
 * Keeps one hidden window and its GL context for the whole test executable. Each GLTest resets
 * viewport, matrices, program and framebuffer, clears the buffers and drains old GL errors.
 * ReadPixel and ReadPixels read the back buffer that tests draw into.
 */
#include "support/GLContext.h"

#include <epoxy/gl.h>

namespace TestSupport {

Platform::Window& SharedGLWindow() {
  // A function-local static builds the window once, on first use, and keeps it until the program
  // exits.
  static std::unique_ptr<Platform::Window> window = [] {
    Platform::WindowSettings s;
    s.visible = false;
    s.title = "kettle tests";
    return std::make_unique<Platform::Window>(s);
  }();
  return *window;
}

void GLTest::SetUp() {
  SharedGLWindow();
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, 1280, 720);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The loop drains every pending error, so a test's checks see only errors it caused itself.
  while (glGetError() != GL_NO_ERROR) {
  }
}

std::array<std::uint8_t, 4> GLTest::ReadPixel(int x, int y) {
  std::array<std::uint8_t, 4> p{};
  // Alignment 1 packs rows with no padding, so the vector holds exactly width * height * 4 bytes
  // in order.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

std::vector<std::uint8_t> GLTest::ReadPixels(int width, int height) {
  std::vector<std::uint8_t> p(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

}  // namespace TestSupport
