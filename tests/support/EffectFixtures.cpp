/*
 * Gives effect tests known GL state and ways to inspect it. It offers the show's projection or an
 * orthographic top-down view with a matching world-to-pixel mapping. It also provides a white
 * texture, buffer readback, and a mesh that records the model-view matrix of each draw.
 * EffectTest's TearDown returns fixed-function switches and StoreState to defaults, then fails on
 * any leftover GL error. MeshEffectTest creates its RecordingMesh only after GLTest has made the
 * context current.
 */
#include "support/EffectFixtures.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "toolkit/PixelArray.h"
#include "toolkit/StoreState.h"
#include "toolkit/Texture.h"

namespace TestSupport {

void LoadShowProjection() {
  // The aspect ratio is 1280 / 720, the same as the test window's viewport.
  const glm::mat4 projection = glm::perspective(glm::radians(45.0f), 1280.0f / 720.0f, 1.0f, 30.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(projection));
  glMatrixMode(GL_MODELVIEW);
}

std::shared_ptr<Utils::Texture> WhiteTexture(int size) {
  Utils::PixelArray white(size, size);
  // Every byte is set to 255, so each channel, alpha included, is full.
  std::fill(white.bytes.begin(), white.bytes.end(), std::uint8_t{255});
  auto tex = std::make_shared<Utils::Texture>(white, GL_TEXTURE0);
  tex->Unbind();
  return tex;
}

std::vector<std::uint8_t> BufferBytes(GLuint buffer, std::size_t bytes) {
  std::vector<std::uint8_t> data(bytes);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // The buffer is bound to GL_ARRAY_BUFFER only for the readback and unbound afterwards.
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return data;
}

void LoadTopDownView(float half_height) {
  // The width is scaled by the window's aspect. For example, half_height 2 gives half_width of
  // about 3.556, so one world unit is 180 pixels both ways.
  const float half_width = half_height * 1280.0f / 720.0f;
  const glm::mat4 projection = glm::ortho(-half_width, half_width, -half_height, half_height, -10.0f, 10.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(projection));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Rotating 90 degrees about x turns world -z into screen up and world +y toward the viewer,
  // whose depth range is -10 to 10.
  glRotatef(90.0f, 1.0f, 0.0f, 0.0f);  // (x, y, z) -> (x, -z, y)
}

glm::ivec2 TopDownPixel(float half_height, float x, float z) {
  // There are 360 pixels from the centre to the top. With half_height 2, the point x = 1, z = -1
  // lands at (640 + 180, 360 + 180), which is (820, 540).
  const float pixels_per_unit = 360.0f / half_height;
  return {static_cast<int>(640.0f + x * pixels_per_unit), static_cast<int>(360.0f - z * pixels_per_unit)};
}

RecordingMesh::RecordingMesh(float side) : VertexBufferObjectSep("V3N3T2", GL_STATIC_DRAW) {
  const float h = side / 2.0f;
  // The four corners, the four +y normals and the four texture coordinates are stored one after
  // another, matching the separate layout "V3N3T2".
  auto data = std::make_shared<std::vector<float>>(std::vector<float>{
      -h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h,  // positions
      0,  1, 0,  0, 1, 0,  0, 1, 0, 0,  1, 0,  // normals
      0,  0, 1,  0, 1, 1,  0, 1});             // texture coordinates
  // Indices 0-1-2 and 0-2-3 split the square into two triangles.
  BufferMeshData(data, std::make_shared<std::vector<std::uint16_t>>(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
}

void RecordingMesh::Render(GLenum mode) {
  glm::mat4 m;
  // The matrix is read before drawing, so draws records where the caller placed this draw.
  glGetFloatv(GL_MODELVIEW_MATRIX, glm::value_ptr(m));
  draws.push_back(m);
  VertexBufferObjectSep::Render(mode);
}

::testing::AssertionResult NearMatrix(const glm::mat4& actual, const glm::mat4& expected) {
  // glm indexes column first, so [c][r] walks every element, and the first one outside 1e-4 is
  // reported.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::abs(actual[c][r] - expected[c][r]) > 1e-4f)
        return ::testing::AssertionFailure() << "column " << c << " row " << r << ": " << actual[c][r] << " instead of "
                                             << expected[c][r];
  return ::testing::AssertionSuccess();
}

ScopedWorkingDir::ScopedWorkingDir(const std::filesystem::path& dir) : previous(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing if the previous directory has gone.
  std::filesystem::current_path(previous, ec);
}

void ResetEffectState() {
  for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_LIGHT0, GL_LINE_SMOOTH, GL_TEXTURE_2D,
                     GL_POINT_SPRITE})
    glDisable(cap);
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_ONE, GL_ZERO);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // StoreState's saved values are reset as well, so one test's saves do not carry into the next.
  Utils::StoreState::Reset();
}

void EffectTest::TearDown() {
  // Resetting comes before the error check, so an error raised while resetting is caught too.
  ResetEffectState();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a GL error was left pending";
}

void MeshEffectTest::SetUp() {
  // The base SetUp makes the context current first, because RecordingMesh's constructor uploads
  // buffers through GL.
  EffectTest::SetUp();  // the context comes first
  mesh = std::make_shared<RecordingMesh>();
}

}  // namespace TestSupport
