/*
 * Limits a requested point size to the GL's maximum, which is queried again on each call.
 */
#include "toolkit/GLFunctions.h"

namespace Utils {

GLfloat GLFunctions::ValidPointSize(GLfloat point_size) {
  GLfloat max_size = 0.0f;
  glGetFloatv(GL_POINT_SIZE_MAX, &max_size);
  return point_size > max_size ? max_size : point_size;
}

}  // namespace Utils
