/*
 * Interleaved buffers of one record type. The Interleaved traits give each record type its layout
 * string, its client-array table and its mesh-file options. Loading reads a MeshFile into one
 * record per position, with the corners' position numbers as indices. BufferMeshData uploads
 * these, BufferSomeMeshData re-sends a range of records, and Render draws them through the
 * fixed-function client arrays.
 */
#include "toolkit/vbo/VertexBufferObjectIL.h"

#include <cstddef>
#include <optional>

#include "toolkit/vbo/MeshFile.h"

namespace VBO {

namespace {

using ClientArray = VertexBufferObject::ClientArray;

// What tells the three records apart: the layout string, the client arrays
// the fields feed, and how a mesh file is read into them (none for points).
template <class Record>
struct Interleaved;

// Color records have no mesh-file form: the empty file_form makes LoadFromFile do nothing.
template <>
struct Interleaved<VertexVC> {
  static constexpr const char* layout = "V3C4";
  static constexpr ClientArray arrays[] = {{GL_VERTEX_ARRAY, 3, offsetof(VertexVC, Position)},
                                           {GL_COLOR_ARRAY, 4, offsetof(VertexVC, Color)}};
  static constexpr std::optional<MeshFile::Options> file_form{};
};

template <>
struct Interleaved<VertexVN> {
  static constexpr const char* layout = "V3N3";
  static constexpr ClientArray arrays[] = {{GL_VERTEX_ARRAY, 3, offsetof(VertexVN, Position)},
                                           {GL_NORMAL_ARRAY, 3, offsetof(VertexVN, Normal)}};
  // No texture coordinates here, so a corner may be a bare position number.
  static constexpr std::optional<MeshFile::Options> file_form = MeshFile::Options{.texcoords = false,
                                                                                 .bare_corners = true};
};

template <>
struct Interleaved<VertexVNT> {
  static constexpr const char* layout = "V3N3T2";
  static constexpr ClientArray arrays[] = {{GL_VERTEX_ARRAY, 3, offsetof(VertexVNT, Position)},
                                           {GL_NORMAL_ARRAY, 3, offsetof(VertexVNT, Normal)},
                                           {GL_TEXTURE_COORD_ARRAY, 2, offsetof(VertexVNT, TexCoord)}};
  // With texture coordinates read, a bare position number is not accepted as a corner.
  static constexpr std::optional<MeshFile::Options> file_form = MeshFile::Options{.texcoords = true,
                                                                                 .bare_corners = false};
};

}  // namespace

template <class Record>
VertexBufferObjectIL<Record>::VertexBufferObjectIL(GLenum bufferusagehint, bool with_indices)
    : VertexBufferObject(Interleaved<Record>::layout, bufferusagehint, with_indices) {}

template <class Record>
void VertexBufferObjectIL<Record>::BufferMeshData(std::shared_ptr<std::vector<Record>> records,
                                                  std::shared_ptr<std::vector<std::uint16_t>> index_data) {
  // Without a layout or buffer names, the arrays are not even kept.
  if (!IsUsable()) return;
  vertices = std::move(records);
  indices = std::move(index_data);
  // A null index list switches indexed drawing off, so Render falls back to glDrawArrays.
  use_indices = indices != nullptr;
  if (use_indices) EnsureIndexBuffer();
  const std::size_t count = vertices ? vertices->size() : 0;
  // The vertex buffer gets the object's usage hint, while the index buffer is always
  // GL_STATIC_DRAW.
  UploadMesh(count ? vertices->data() : nullptr, count * Record::Stride(), bufferusagehint, use_indices,
             GL_STATIC_DRAW);
}

template <class Record>
void VertexBufferObjectIL<Record>::BufferSomeMeshData(std::int32_t start, std::int32_t length) {
  // start and length count records, not floats. A range outside the kept array or the last upload
  // throws.
  ResendRange(vertices ? vertices->data() : nullptr, vertices ? vertices->size() : 0, Record::Stride(), start,
              length);
}

template <class Record>
void VertexBufferObjectIL<Record>::Render(GLenum mode) {
  RenderInterleaved(mode, Interleaved<Record>::arrays, Record::Stride());
}

template <class Record>
void VertexBufferObjectIL<Record>::RenderRecords(GLenum mode, std::span<const GLuint> records) {
  RenderInterleavedRecords(mode, Interleaved<Record>::arrays, Record::Stride(), records);
}

template <class Record>
void VertexBufferObjectIL<Record>::LoadFromFile(const std::string& fn, bool buffernow) {
  constexpr std::optional<MeshFile::Options> file_form = Interleaved<Record>::file_form;
  // Resolved at compile time, so the color record type compiles no file-reading code.
  if constexpr (file_form.has_value()) {
    if (!IsUsable()) return;
    MeshFile::Options options = *file_form;
    // The face size set through DrawFacesAs is enforced while the file is read.
    options.face_corners = face_corners;
    const MeshFile mesh = MeshFile::Read(fn, options);
    if (!AdoptInterleavedMesh(fn, mesh)) return;
    // Records hold one entry per position read before the first face. Each entry takes the normal
    // and texture coordinate of the last corner that uses it.
    vertices = std::make_shared<std::vector<Record>>(mesh.Records<Record>());
    // With buffernow false, the arrays are only kept until BufferMeshData is called.
    if (buffernow) BufferMeshData(vertices, indices);
  }
}

// The template is defined in this file, so only these three record types can be used.
template class VertexBufferObjectIL<VertexVC>;
template class VertexBufferObjectIL<VertexVN>;
template class VertexBufferObjectIL<VertexVNT>;

}  // namespace VBO
