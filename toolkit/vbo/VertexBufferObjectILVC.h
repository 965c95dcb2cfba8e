// An interleaved buffer of coloured points ("V3C4"): the particle clouds.
// The owner rewrites its record array in place every update and re-sends
// the changed range instead of re-creating the buffer.
#pragma once

#include "toolkit/vbo/VertexBufferObject.h"
#include "toolkit/vbo/VertexVC.h"

namespace VBO {

class VertexBufferObjectILVC : public VertexBufferObject {
 public:
  VertexBufferObjectILVC(GLenum bufferusagehint, bool use_indices);

  // Keeps both arrays and uploads them; null indices switch indexed drawing
  // off for good, so the records are drawn in order.
  void BufferMeshData(std::shared_ptr<std::vector<VertexVC>> records,
                      std::shared_ptr<std::vector<std::uint16_t>> index_data);
  // Re-sends records start .. start + length - 1 of the kept array; a range
  // outside it throws std::out_of_range.
  void BufferSomeMeshData(std::int32_t start, std::int32_t length);
  void Render(GLenum mode) override;
  // Point clouds are made in code; there is no file form for them.
  void LoadFromFile(const std::string& fn, bool buffernow) override;

  const std::shared_ptr<std::vector<VertexVC>>& GetVertices() const { return vertices; }

 protected:
  // The records; the base's planar float array stays unused.
  std::shared_ptr<std::vector<VertexVC>> vertices;
};

}  // namespace VBO
