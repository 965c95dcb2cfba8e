// A coloured point as the GPU reads it from an interleaved buffer
// (particles): position then colour, no padding.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <glm/glm.hpp>

namespace VBO {

struct VertexVC {
  glm::vec3 Position;
  glm::vec4 Color;

  static constexpr GLsizei Stride() { return sizeof(VertexVC); }
};

static_assert(sizeof(VertexVC) == 28 && offsetof(VertexVC, Color) == 12, "VertexVC must be packed as the GPU reads it");

}  // namespace VBO
