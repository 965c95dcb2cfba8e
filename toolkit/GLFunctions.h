// Small GL queries the drawing code shares.
#pragma once

#include <epoxy/gl.h>

namespace Utils {

class GLFunctions {
 public:
  // point_size limited to GL_POINT_SIZE_MAX; a value that does not compare
  // greater (also NaN) comes back unchanged.
  static GLfloat ValidPointSize(GLfloat point_size);
};

}  // namespace Utils
