// A lit, textured vertex as the GPU reads it from an interleaved buffer:
// position, normal, texture coordinate, no padding.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <glm/glm.hpp>

namespace VBO {

struct VertexVNT {
  glm::vec3 Position;
  glm::vec3 Normal;
  glm::vec2 TexCoord;

  static constexpr GLsizei Stride() { return sizeof(VertexVNT); }
};

static_assert(sizeof(VertexVNT) == 32 && offsetof(VertexVNT, Normal) == 12 && offsetof(VertexVNT, TexCoord) == 24,
              "VertexVNT must be packed as the GPU reads it");

}  // namespace VBO
