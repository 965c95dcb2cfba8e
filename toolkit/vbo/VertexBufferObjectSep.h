// A planar vertex buffer: one float array in which every attribute has its
// own block holding that attribute for all vertices, blocks in slot order,
// drawn with indices through the fixed-function client arrays. Every mesh of
// the show lives in one of these.
#pragma once

#include <span>

#include "toolkit/vbo/VertexBufferObject.h"

namespace VBO {

class VertexBufferObjectSep : public VertexBufferObject {
 public:
  // Always with indices. The hint is kept, but uploads stream the data.
  VertexBufferObjectSep(const std::string& layout_type, GLenum hint);

  // Keeps both arrays; the vertex count is the float count divided by the
  // floats per vertex.
  void BufferMeshData(std::shared_ptr<std::vector<float>> vertex_data,
                      std::shared_ptr<std::vector<std::uint16_t>> index_data);
  // Replaces the start of one attribute's block (extra number num for OTHER).
  // An attribute the layout lacks, or data past the buffer, throws.
  void BufferSomeMeshData(std::span<const float> data, VertexLayout::AttribType type, std::int32_t num);
  // Re-sends floats start .. start + length - 1 of the kept array after the
  // caller rewrote them in place.
  void BufferSomeMeshData(std::int32_t start, std::int32_t length);

  void Render(GLenum mode) override;
  // Reads a mesh text file into a "V3N3T2" planar array, duplicating a vertex
  // where one position is used with different texture coordinates. A file
  // outside the format is reported and leaves an empty mesh. Another layout
  // than "V3N3T2" throws std::invalid_argument.
  void LoadFromFile(const std::string& fn, bool buffernow) override;
};

}  // namespace VBO
