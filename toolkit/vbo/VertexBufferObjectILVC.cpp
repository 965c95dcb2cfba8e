/*
 * Uploads and draws VertexVC coloured-point records through the base buffer's helpers; a range
 * re-send reads the array kept by the last BufferMeshData.
 */
#include "toolkit/vbo/VertexBufferObjectILVC.h"

#include <cstddef>

namespace VBO {

VertexBufferObjectILVC::VertexBufferObjectILVC(GLenum bufferusagehint, bool with_indices)
    : VertexBufferObject("V3C4", bufferusagehint, with_indices) {}

void VertexBufferObjectILVC::BufferMeshData(std::shared_ptr<std::vector<VertexVC>> records,
                                            std::shared_ptr<std::vector<std::uint16_t>> index_data) {
  if (!IsUsable()) return;
  vertices = std::move(records);
  indices = std::move(index_data);
  // Clearing the flag lasts: nothing in this class sets it true again, so later calls with indices
  // still draw the records in order.
  if (!indices) use_indices = false;
  const std::size_t count = vertices ? vertices->size() : 0;
  // The byte size is records times the 28-byte stride, e.g. 100 points send 2800 bytes; an empty
  // or null array sends a null pointer.
  UploadMesh(count ? vertices->data() : nullptr, count * VertexVC::Stride(), bufferusagehint, use_indices,
             GL_STATIC_DRAW);
}

void VertexBufferObjectILVC::BufferSomeMeshData(std::int32_t start, std::int32_t length) {
  ResendRange(vertices ? vertices->data() : nullptr, vertices ? vertices->size() : 0, VertexVC::Stride(), start,
              length);
}

void VertexBufferObjectILVC::Render(GLenum mode) {
  static constexpr ClientArray kArrays[] = {{GL_VERTEX_ARRAY, 3, offsetof(VertexVC, Position)},
                                            {GL_COLOR_ARRAY, 4, offsetof(VertexVC, Color)}};
  RenderInterleaved(mode, kArrays, VertexVC::Stride());
}

void VertexBufferObjectILVC::LoadFromFile(const std::string&, bool) {}

}  // namespace VBO
