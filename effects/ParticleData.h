// What a particle remembers besides its current vertex: its step per update,
// its remaining life, and the state it started in, to which it returns when
// its life runs out.
#pragma once

#include <glm/glm.hpp>

#include "toolkit/vbo/VertexVC.h"

namespace Effects {

class ParticleData {
 public:
  ParticleData() = default;
  // life and init_life both start at `life`.
  ParticleData(const glm::vec3& pos, const glm::vec3& dir, const glm::vec4& color, float life)
      : dir(dir), life(life), init_life(life), init_color(color), init_pos(pos) {}

  const glm::vec3& Dir() const { return dir; }
  void SetDir(const glm::vec3& v) { dir = v; }
  float DirX() const { return dir.x; }
  void SetDirX(float v) { dir.x = v; }
  float DirY() const { return dir.y; }
  void SetDirY(float v) { dir.y = v; }
  float DirZ() const { return dir.z; }
  void SetDirZ(float v) { dir.z = v; }
  float Life() const { return life; }
  void SetLife(float v) { life = v; }
  const glm::vec4& InitColor() const { return init_color; }
  const glm::vec3& InitPosition() const { return init_pos; }
  void SetInitPosition(const glm::vec3& v) { init_pos = v; }

  // Adds to the step.
  void UpdateDir(float x, float y, float z) { dir += glm::vec3(x, y, z); }
  // Back to the initial life; the vertex to draw from now on is the initial
  // position and colour. The current vertex is not needed for that.
  VBO::VertexVC Rejuvenate(const VBO::VertexVC& /*vertex*/) {
    life = init_life;
    return VBO::VertexVC{init_pos, init_color};
  }

 private:
  glm::vec3 dir{0.0f};
  float life = 0.0f;
  float init_life = 0.0f;
  glm::vec4 init_color{0.0f};
  glm::vec3 init_pos{0.0f};
};

}  // namespace Effects
