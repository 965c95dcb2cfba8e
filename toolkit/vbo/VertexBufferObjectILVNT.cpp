/*
 * Keeps VertexVNT records and uploads them. Draws them as position, normal and texture-coordinate
 * client arrays at offsets 0, 12 and 24 of a 32-byte stride. Fills them from a mesh file read with
 * texture coordinates.
 */
#include "toolkit/vbo/VertexBufferObjectILVNT.h"

#include <cstddef>

#include "toolkit/vbo/MeshFile.h"

namespace VBO {

VertexBufferObjectILVNT::VertexBufferObjectILVNT(GLenum bufferusagehint, bool with_indices)
    : VertexBufferObject("V3N3T2", bufferusagehint, with_indices) {}

void VertexBufferObjectILVNT::BufferMeshData(std::shared_ptr<std::vector<VertexVNT>> records,
                                             std::shared_ptr<std::vector<std::uint16_t>> index_data) {
  if (!IsUsable()) return;
  vertices = std::move(records);
  indices = std::move(index_data);
  // Non-null indices turn indexed drawing on and make sure an index buffer exists before the
  // upload needs it; null indices leave the flag as it was, but this upload goes unindexed.
  if (indices) {
    use_indices = true;
    EnsureIndexBuffer();
  }
  const std::size_t count = vertices ? vertices->size() : 0;
  UploadMesh(count ? vertices->data() : nullptr, count * VertexVNT::Stride(), bufferusagehint, use_indices && indices,
             GL_STATIC_DRAW);
}

void VertexBufferObjectILVNT::Render(GLenum mode) {
  static constexpr ClientArray kArrays[] = {{GL_VERTEX_ARRAY, 3, offsetof(VertexVNT, Position)},
                                            {GL_NORMAL_ARRAY, 3, offsetof(VertexVNT, Normal)},
                                            {GL_TEXTURE_COORD_ARRAY, 2, offsetof(VertexVNT, TexCoord)}};
  RenderInterleaved(mode, kArrays, VertexVNT::Stride());
}

void VertexBufferObjectILVNT::LoadFromFile(const std::string& fn, bool buffernow) {
  if (!IsUsable()) return;
  const MeshFile mesh = MeshFile::Read(fn, {.texcoords = true, .bare_corners = false, .face_corners = face_corners});
  if (!AdoptInterleavedMesh(fn, mesh)) return;
  vertices = std::make_shared<std::vector<VertexVNT>>(mesh.Records<VertexVNT>());
  // The upload uses the index array as it stands after AdoptInterleavedMesh.
  if (buffernow) BufferMeshData(vertices, indices);
}

}  // namespace VBO
