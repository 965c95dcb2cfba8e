// An interleaved mesh buffer of VertexVNT records ("V3N3T2"): positions, normals and texture coordinates
// side by side, one record per position.
#pragma once

#include "toolkit/vbo/VertexBufferObject.h"
#include "toolkit/vbo/VertexVNT.h"

namespace VBO {

class VertexBufferObjectILVNT : public VertexBufferObject {
 public:
  VertexBufferObjectILVNT(GLenum bufferusagehint, bool use_indices);

  // Keeps both arrays and uploads them.
  void BufferMeshData(std::shared_ptr<std::vector<VertexVNT>> records,
                      std::shared_ptr<std::vector<std::uint16_t>> index_data);
  void Render(GLenum mode) override;
  // One record per position read before the first face, with unit normals;
  // where several corners name a position, the last one wins. Switches
  // indexed drawing on. A missing file leaves the object as it was; a file
  // outside the format leaves an empty mesh.
  void LoadFromFile(const std::string& fn, bool buffernow) override;

  const std::shared_ptr<std::vector<VertexVNT>>& GetVertices() const { return vertices; }

 protected:
  // The records; the base's planar float array stays unused.
  std::shared_ptr<std::vector<VertexVNT>> vertices;
};

}  // namespace VBO
