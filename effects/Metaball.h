// One soft blob: a field that falls off with the squared distance from its
// centre, strength diam.
#pragma once

#include <glm/glm.hpp>

namespace Effects {

class Metaball {
 public:
  Metaball(const glm::vec3& center, float diam) : center(center), diam(diam) {}

  // diam / d2, d2 the squared distance from the centre; exactly 1 at the
  // centre itself, where the quotient has no value.
  float GetValue(float x, float y, float z) const {
    const glm::vec3 d = glm::vec3(x, y, z) - center;
    const float d2 = glm::dot(d, d);
    return d2 == 0.0f ? 1.0f : diam / d2;
  }

  const glm::vec3& Center() const { return center; }
  void SetCenter(const glm::vec3& c) { center = c; }
  float Diam() const { return diam; }
  void SetDiam(float d) { diam = d; }

 private:
  glm::vec3 center;
  float diam;
};

}  // namespace Effects
