// A planar vertex buffer drawn through generic vertex attributes that a
// shader program declares by name ("vPosition", "vNormal", "vColor",
// "vTexCoord", "vAttr").
#pragma once

#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace Utils {
class ShaderProgram;
}

namespace VBO {

class VertexBufferObjectAttrib : public VertexBufferObjectSep {
 public:
  VertexBufferObjectAttrib(const std::string& layout_type, GLenum hint);

  // Looks every filled slot up in the linked program. Call once after
  // linking, with the program in use, before the first Render.
  void GetAttribLocations(const Utils::ShaderProgram& shader);
  // A slot the program lacks has location -1: the GL flags the enable and
  // pointer calls as errors (cleared by the polls) and drawing goes on.
  void Render(GLenum mode) override;
  // Draws the first count 16-bit indices of another element buffer over this
  // object's vertices, as Render draws its own: for a caller that draws a
  // changing part of a fixed mesh without re-sending the whole index list.
  void RenderWith(GLenum mode, GLuint element_buffer, std::size_t count);

 private:
  // element_buffer 0: the object's own.
  void Draw(GLenum mode, GLuint element_buffer, std::size_t count);
};

}  // namespace VBO
