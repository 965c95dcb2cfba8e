// A swarm drawn as a ring: each object stands on a circle about a vertical
// axis through a centre point, 36 degrees after the one before, and the whole
// ring turns by an angle given at each draw.
#pragma once

#include "effects/Swarm.h"

namespace Effects {

class GiraffeSwarm : public Swarm {
 public:
  GiraffeSwarm(int id, int num_objects, std::shared_ptr<Utils::Texture> tex,
               std::shared_ptr<VBO::VertexBufferObject> vbo, const glm::vec3& rotate_around)
      : Swarm(id, num_objects, std::move(tex), std::move(vbo)), rotate_around(rotate_around) {}

  using Swarm::Render;
  // Object i is turned by rot_angle + 36 i degrees about the vertical axis
  // through rotate_around, after being placed at x = -0.5 - pos.x / 2 and at
  // height pos.y. Dead objects are drawn too; pos.z and the objects' own
  // turns are not used.
  void Render(float rot_angle);

  const glm::vec3& RotateAround() const { return rotate_around; }

 private:
  // 36 degrees per index whatever the number of objects: ten close the ring.
  static constexpr float ring_slots = 10.0f;

  glm::vec3 rotate_around;
};

}  // namespace Effects
