/*
 * Turns the camera's eye, target and up into the fixed-function view matrix, and can put the eye
 * on a circle about the vertical axis.
 */
#include "toolkit/Camera.h"

#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace Utils {

void Camera::Shoot() const {
  // glLoadMatrixf replaces whichever matrix stack is current, so the camera's view overwrites
  // anything loaded there before.
  const glm::mat4 view = glm::lookAtRH(eye, target, up);  // the classic look-at matrix
  glLoadMatrixf(glm::value_ptr(view));
}

void Camera::RotateAround(const glm::vec3& center, float y_pos, float radius, float angle) {
  target = center;
  const auto c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const auto s = static_cast<float>(std::sin(static_cast<double>(angle)));
  // For example, angle 0, radius 5 and y_pos 2 give eye (5, 2, 0); up is left as it was.
  eye = glm::vec3(c * radius, y_pos, s * radius);
}

}  // namespace Utils
