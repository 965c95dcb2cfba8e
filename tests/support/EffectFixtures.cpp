#include "support/EffectFixtures.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "toolkit/PixelArray.h"
#include "toolkit/StoreState.h"
#include "toolkit/Texture.h"

namespace TestSupport {

void LoadShowProjection() {
  const glm::mat4 projection = glm::perspective(glm::radians(45.0f), 1280.0f / 720.0f, 1.0f, 30.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(projection));
  glMatrixMode(GL_MODELVIEW);
}

std::shared_ptr<Utils::Texture> WhiteTexture(int size) {
  Utils::PixelArray white(size, size);
  std::fill(white.bytes.begin(), white.bytes.end(), std::uint8_t{255});
  auto tex = std::make_shared<Utils::Texture>(white, GL_TEXTURE0);
  tex->Unbind();
  return tex;
}

std::vector<std::uint8_t> BufferBytes(GLuint buffer, std::size_t bytes) {
  std::vector<std::uint8_t> data(bytes);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return data;
}

ScopedWorkingDir::ScopedWorkingDir(const std::filesystem::path& dir) : previous(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir() {
  std::error_code ec;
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
  Utils::StoreState::Reset();
}

}  // namespace TestSupport
