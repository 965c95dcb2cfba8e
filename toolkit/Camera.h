// An eye looking at a target with an up direction, loaded as a look-at view
// matrix; it can be moved or placed on a circle about the vertical axis.
#pragma once

#include <glm/glm.hpp>

namespace Utils {

class Camera {
 public:
  Camera() = default;
  Camera(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) : eye(eye), up(up), target(target) {}

  // The eye moves by amount x dir; the target stays.
  void Move(const glm::vec3& dir, float amount) { eye += amount * dir; }
  // Replaces the current matrix (callers are in model-view mode) with the view
  // matrix that puts the eye at the origin looking at the target.
  void Shoot() const;
  // Looks at center from a circle of the given radius about the world's
  // vertical axis through the origin (not through center), at height y_pos;
  // angle in radians.
  void RotateAround(const glm::vec3& center, float y_pos, float radius, float angle);

  const glm::vec3& GetPos() const { return eye; }
  const glm::vec3& GetTarget() const { return target; }

 private:
  glm::vec3 eye{0.0f, 0.0f, 4.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec3 target{0.0f, 0.0f, 0.0f};
};

}  // namespace Utils
