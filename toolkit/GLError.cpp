/*
 * Reads and clears one pending GL error per call, and prints it with the caller's tag only when
 * verbose.
 */
#include "toolkit/GLError.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace Utils {

void GLError::Query(const std::string& msg) {
  if (!output) return;
  GLenum error = glGetError();
  if (verbose && error != GL_NO_ERROR) std::fprintf(stderr, "GL error 0x%04x: %s\n", error, msg.c_str());
}

}  // namespace Utils
