/*
 * Draws a planar buffer through generic attributes. GetAttribLocations stores each filled slot's
 * shader location, and Draw uses them to enable the arrays, point each one at its block, draw the
 * indices and disable them again.
 */
#include "toolkit/vbo/VertexBufferObjectAttrib.h"

#include "toolkit/GLError.h"
#include "toolkit/ShaderProgram.h"

namespace VBO {

VertexBufferObjectAttrib::VertexBufferObjectAttrib(const std::string& layout_type, GLenum hint)
    : VertexBufferObjectSep(layout_type, hint) {}

void VertexBufferObjectAttrib::GetAttribLocations(const Utils::ShaderProgram& shader) {
  // With no layout there are no slots to look up.
  if (!layout) return;
  for (std::int32_t i = 0; i < layout->GetNumPossibleAttribs(); ++i) {
    Attrib* a = layout->GetAttrib(i);
    if (!a) continue;
    a->SetLocation(shader.GetAttribLocation(a->Name()));
    Utils::GLError::Query("attriblocations: " + a->Name());
  }
}

// Uses the uploaded index count of the object's own element buffer.
void VertexBufferObjectAttrib::Render(GLenum mode) { Draw(mode, 0, UploadedIndexCount()); }

void VertexBufferObjectAttrib::RenderWith(GLenum mode, GLuint element_buffer, std::size_t count) {
  Draw(mode, element_buffer, count);
}

void VertexBufferObjectAttrib::Draw(GLenum mode, GLuint element_buffer, std::size_t count) {
  if (!IsUsable()) return;
  BindBuffers();
  // Binding after BindBuffers replaces the object's own element buffer for this draw.
  if (element_buffer != 0) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, element_buffer);
  Utils::GLError::Query("6");
  const std::int32_t slots = layout->GetNumPossibleAttribs();
  for (std::int32_t i = 0; i < slots; ++i) {
    if (const Attrib* a = layout->GetAttrib(i)) {
      glEnableVertexAttribArray(static_cast<GLuint>(a->Location()));
      Utils::GLError::Query("7");
    }
  }
  // Planar blocks follow one another. With 100 points and V3N3, positions start at byte 0 and
  // normals at 100 × 3 × 4 = 1200.
  std::uintptr_t offset = 0;
  for (std::int32_t i = 0; i < slots; ++i) {
    if (const Attrib* a = layout->GetAttrib(i)) {
      // A stride of 0 means each block is tightly packed.
      glVertexAttribPointer(static_cast<GLuint>(a->Location()), a->Dim(), GL_FLOAT, GL_FALSE, 0, BufferOffset(offset));
      Utils::GLError::Query("8");
      offset += static_cast<std::uintptr_t>(num_points) * a->Dim() * sizeof(float);
    }
  }
  Utils::GLError::Query("9");
  // count is not checked against the bound element buffer, so the caller must keep it within that
  // buffer's indices.
  glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, nullptr);
  Utils::GLError::Query("10");

  ReleaseBuffers();
  // A slot the program lacks was never enabled; disabling it would only
  // leave an unpolled GL error behind for the caller.
  for (std::int32_t i = 0; i < slots; ++i) {
    const Attrib* a = layout->GetAttrib(i);
    if (a && a->Location() >= 0) glDisableVertexAttribArray(static_cast<GLuint>(a->Location()));
  }
}

}  // namespace VBO
