// The interleaved buffers: an array of vertex records uploaded as it lies in
// memory, one record per vertex. One class over the record:
//   VertexBufferObjectILVC   "V3C4"    coloured points (the particle clouds)
//   VertexBufferObjectILVN   "V3N3"    lit meshes
//   VertexBufferObjectILVNT  "V3N3T2"  lit, textured meshes
// The owner may rewrite its record array in place and re-send the changed
// range instead of re-creating the buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "toolkit/vbo/VertexBufferObject.h"
#include "toolkit/vbo/VertexVC.h"
#include "toolkit/vbo/VertexVN.h"
#include "toolkit/vbo/VertexVNT.h"

namespace VBO {

template <class Record>
class VertexBufferObjectIL : public VertexBufferObject {
 public:
  VertexBufferObjectIL(GLenum bufferusagehint, bool use_indices);

  // Keeps both arrays and uploads them. Indices switch indexed drawing on
  // (an object made without indices gets its index buffer here); null
  // indices switch it off, so the records are drawn in order.
  void BufferMeshData(std::shared_ptr<std::vector<Record>> records,
                      std::shared_ptr<std::vector<std::uint16_t>> index_data);
  // Re-sends records start .. start + length - 1 of the kept array; a range
  // outside it throws std::out_of_range.
  void BufferSomeMeshData(std::int32_t start, std::int32_t length);
  void Render(GLenum mode) override;
  // Draws only the listed records, in the list's order (an empty list draws
  // nothing); the object's own indices, if any, are not used. A record
  // outside what the GL holds throws std::out_of_range.
  void RenderRecords(GLenum mode, std::span<const GLuint> records);
  // The mesh records: one per position read before the first face, with unit
  // normals; where several corners name a position, the last one wins.
  // Switches indexed drawing on. A missing file leaves the object as it was;
  // a file outside the format leaves an empty mesh. Point clouds ("V3C4")
  // are made in code and have no file form: nothing is read for them.
  void LoadFromFile(const std::string& fn, bool buffernow) override;

  const std::shared_ptr<std::vector<Record>>& GetVertices() const { return vertices; }

 protected:
  // The records; the base's planar float array stays unused.
  std::shared_ptr<std::vector<Record>> vertices;
};

using VertexBufferObjectILVC = VertexBufferObjectIL<VertexVC>;
using VertexBufferObjectILVN = VertexBufferObjectIL<VertexVN>;
using VertexBufferObjectILVNT = VertexBufferObjectIL<VertexVNT>;

extern template class VertexBufferObjectIL<VertexVC>;
extern template class VertexBufferObjectIL<VertexVN>;
extern template class VertexBufferObjectIL<VertexVNT>;

}  // namespace VBO
