/*
 * Keeps VertexVN records and uploads them with or without indices. Draws them as position and
 * normal client arrays at offsets 0 and 12 of a 24-byte stride. Builds them from a mesh file,
 * uploading at once only when asked.
 */
#include "toolkit/vbo/VertexBufferObjectILVN.h"

#include <cstddef>

#include "toolkit/vbo/MeshFile.h"

namespace VBO {

VertexBufferObjectILVN::VertexBufferObjectILVN(GLenum bufferusagehint, bool with_indices)
    : VertexBufferObject("V3N3", bufferusagehint, with_indices) {}

void VertexBufferObjectILVN::BufferMeshData(std::shared_ptr<std::vector<VertexVN>> records,
                                            std::shared_ptr<std::vector<std::uint16_t>> index_data) {
  if (!IsUsable()) return;
  vertices = std::move(records);
  indices = std::move(index_data);
  const std::size_t count = vertices ? vertices->size() : 0;
  // Drawing is indexed only while both the flag and the index array are set; the flag itself is
  // left alone, so a later call with indices draws indexed again.
  UploadMesh(count ? vertices->data() : nullptr, count * VertexVN::Stride(), bufferusagehint, use_indices && indices,
             GL_STATIC_DRAW);
}

void VertexBufferObjectILVN::Render(GLenum mode) {
  static constexpr ClientArray kArrays[] = {{GL_VERTEX_ARRAY, 3, offsetof(VertexVN, Position)},
                                            {GL_NORMAL_ARRAY, 3, offsetof(VertexVN, Normal)}};
  RenderInterleaved(mode, kArrays, VertexVN::Stride());
}

void VertexBufferObjectILVN::LoadFromFile(const std::string& fn, bool buffernow) {
  if (!IsUsable()) return;
  // No texture coordinates here, so a corner may be a bare position number.
  const MeshFile mesh = MeshFile::Read(fn, {.texcoords = false, .bare_corners = true, .face_corners = face_corners});
  // On false the kept records stay as they were.
  if (!AdoptInterleavedMesh(fn, mesh)) return;
  vertices = std::make_shared<std::vector<VertexVN>>(mesh.Records<VertexVN>());
  if (buffernow) BufferMeshData(vertices, indices);
}

}  // namespace VBO
