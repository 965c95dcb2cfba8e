// Helpers for effect tests: the window's projection, a plain sprite texture,
// the GL's copy of a vertex buffer, running inside a folder of stand-in media,
// and putting back the fixed-function state that effects leave behind.
#pragma once

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "support/GLContext.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace Utils {
class Texture;
}

namespace TestSupport {

// The show's projection: 45 degree field of view at 1280 x 720, depth 1 to 30.
void LoadShowProjection();

// An opaque white texture of size x size on unit 0, unbound afterwards.
std::shared_ptr<Utils::Texture> WhiteTexture(int size = 4);

// The first `bytes` bytes of buffer object `buffer` as the GL holds them.
std::vector<std::uint8_t> BufferBytes(GLuint buffer, std::size_t bytes);

// A looking-down view: orthographic, half_height world units from the centre
// to the top edge of the window; world x runs to the right and world -z up
// the screen, and higher y is nearer the viewer.
void LoadTopDownView(float half_height);
// The window pixel (from the lower left) where world point (x, any, z) lands
// in that view.
glm::ivec2 TopDownPixel(float half_height, float x, float z);

// A small square mesh ("V3N3T2"): side `side`, flat in the x-z plane and
// centred on the origin, facing +y, texture coordinates over the whole
// texture. Drawn as two triangles; it also remembers the model-view matrix of
// every draw, so tests can see where a caller put it.
class RecordingMesh : public VBO::VertexBufferObjectSep {
 public:
  explicit RecordingMesh(float side = 0.1f);
  void Render(GLenum mode) override;
  std::vector<glm::mat4> draws;
};

// Every element within 1e-4 of the expected matrix.
::testing::AssertionResult NearMatrix(const glm::mat4& actual, const glm::mat4& expected);

// Makes `dir` the working directory while it lives (effects open their images
// by paths relative to it), then goes back.
class ScopedWorkingDir {
 public:
  explicit ScopedWorkingDir(const std::filesystem::path& dir);
  ~ScopedWorkingDir();
  ScopedWorkingDir(const ScopedWorkingDir&) = delete;
  ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

 private:
  std::filesystem::path previous;
};

// Back to the switches a fresh context has (blending, depth test, culling,
// lighting, light 0, line smoothing, texturing and point sprites off, depth
// writes on, GL_ONE / GL_ZERO, GL_MODULATE, no coordinate replacement, no
// texture bound, white current colour) and fresh saved values in StoreState.
void ResetEffectState();

// Fixture for effect tests: a GL test that puts the fixed-function state back
// afterwards (ResetEffectState) and fails on a GL error left pending.
class EffectTest : public GLTest {
 protected:
  void TearDown() override;
};

// The same with a fresh RecordingMesh for the effect to draw.
class MeshEffectTest : public EffectTest {
 protected:
  void SetUp() override;
  std::shared_ptr<RecordingMesh> mesh;
};

}  // namespace TestSupport
