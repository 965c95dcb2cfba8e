// A lit vertex as the GPU reads it from an interleaved buffer: position then
// normal, no padding.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <glm/glm.hpp>

namespace VBO {

struct VertexVN {
  glm::vec3 Position;
  glm::vec3 Normal;

  static constexpr GLsizei Stride() { return sizeof(VertexVN); }
};

static_assert(sizeof(VertexVN) == 24 && offsetof(VertexVN, Normal) == 12,
              "VertexVN must be packed as the GPU reads it");

}  // namespace VBO
