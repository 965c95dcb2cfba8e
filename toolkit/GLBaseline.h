// The GL state at one moment, to go back to later: every fixed-function
// attribute (kept on the GL's attribute stacks, one level of each held for
// good), the three matrices, and the bindings no attribute group holds
// (program, framebuffer, buffers). A show that plays again from its
// beginning in the same context starts from this state, as a fresh run does.
#pragma once

#include <epoxy/gl.h>

#include <array>

namespace Utils {

class GLBaseline {
 public:
  // Keeps the state as it is now.
  void Keep();
  // Puts the state back as it was kept, and keeps it again. Call it between
  // frames, when every push of the drawing has been popped.
  void Restore();
  bool IsKept() const { return is_kept; }

 private:
  bool is_kept = false;
  GLint program = 0, framebuffer = 0, array_buffer = 0, element_buffer = 0, active_texture = GL_TEXTURE0;
  GLint matrix_mode = GL_MODELVIEW;
  std::array<GLfloat, 16> projection{}, modelview{}, texture{};
};

}  // namespace Utils
