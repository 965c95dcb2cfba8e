/*
 * Base class for the GL buffer objects. The constructor generates the buffer names and parses the
 * layout string. UploadMesh and the Resend methods fill the vertex buffer, and the render helpers
 * draw from it. Each of these goes through BindBuffers and ReleaseBuffers. The vertex byte count
 * and index count from the last upload are kept, and every partial update and draw is checked
 * against them. Object labels for a GL debugger are applied on the first bind after SetLabel or
 * after a new buffer name is created.
 */
#include "toolkit/vbo/VertexBufferObject.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/InputError.h"
#include "toolkit/vbo/MeshFile.h"

namespace VBO {

namespace {

// Plain ASCII range checks, so the result does not depend on the C locale.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Highest dimension a layout pair may give, so the digits 5 to 9 are rejected.
constexpr std::int32_t max_attrib_dim = 4;
// Drivers accept at least 256 characters in a label.
constexpr std::size_t max_label_base = 200;

}  // namespace

// The layout string also serves as the first label, until SetLabel gives another.
VertexBufferObject::VertexBufferObject(std::string type, GLenum hint, bool with_indices)
    : layout_type(std::move(type)), use_indices(with_indices), bufferusagehint(hint), label(layout_type) {
  // Entry 0 is the vertex buffer and entry 1 the index buffer, matching v_ind and i_ind.
  VBOid.resize(use_indices ? 2 : 1);
  glGenBuffers(static_cast<GLsizei>(VBOid.size()), VBOid.data());
  // The names are generated even when parsing fails. IsUsable then stays false because layout is
  // empty.
  if (ParseLayoutType(layout_type) != 0)
    Utils::ReportInputError("vertex layout \"" + layout_type + "\"", 0,
                            "expected pairs of a letter (v, n, c, t or a) and a dimension from 0 to 4, "
                            "such as \"V3N3T2\"; the buffer will stay empty");
}

// Example: "V3N3T2" gives position 3, normal 3, color 0 and texcoord 2. "v3a2a1" gives position 3
// with extras {2, 1}. "V5" and "X3" return -1, and "V3N" reads as "V3".
int VertexBufferObject::ParseLayoutType(const std::string& type) {
  // Reset first so that every early return below leaves the object without a layout.
  layout.reset();
  std::int32_t dims[VertexLayout::OTHER] = {};
  std::vector<std::int32_t> extras;
  // Pairs of characters; a single character left at the end is ignored.
  for (std::size_t i = 0; 2 * i + 1 < type.size(); ++i) {
    const char letter = type[2 * i];
    const char digit = type[2 * i + 1];
    if (!IsAsciiLetter(letter) || digit < '0' || digit > '9') return -1;
    const std::int32_t dim = digit - '0';
    if (dim > max_attrib_dim) return -1;
    // A repeated letter overwrites the earlier dimension, while each 'a' pair adds one more extra
    // attribute in string order.
    switch (AsciiLower(letter)) {
      case 'v': dims[VertexLayout::POSITION] = dim; break;
      case 'n': dims[VertexLayout::NORMAL] = dim; break;
      case 'c': dims[VertexLayout::COLOR] = dim; break;
      case 't': dims[VertexLayout::TEXCOORD] = dim; break;
      case 'a': extras.push_back(dim); break;
      default: return -1;
    }
  }
  // An empty string never enters the loop and yields an all-zero layout that still counts as
  // success.
  layout.emplace(dims[VertexLayout::POSITION], dims[VertexLayout::NORMAL], dims[VertexLayout::COLOR],
                 dims[VertexLayout::TEXCOORD], extras);
  return 0;
}

// Clearing VBOid makes IsUsable false, and a second call returns here at once.
void VertexBufferObject::Delete() {
  if (VBOid.empty()) return;
  glDeleteBuffers(static_cast<GLsizei>(VBOid.size()), VBOid.data());
  VBOid.clear();
  vertex_bytes = 0;
  index_count = 0;
}

void VertexBufferObject::SetLabel(const std::string& name) {
  // Capped at 200 so that the name plus the " vertices" or " indices" suffix stays within the 256
  // characters drivers accept.
  label = name.substr(0, max_label_base);
  label_pending = true;
}

void VertexBufferObject::EnsureIndexBuffer() {
  // Does nothing after Delete, or when the index name already exists in entry 1.
  if (VBOid.empty() || VBOid.size() > i_ind) return;
  GLuint id = 0;
  glGenBuffers(1, &id);
  VBOid.push_back(id);
  // The new buffer must be labelled at its first bind too.
  label_pending = true;
}

void VertexBufferObject::BindBuffers() {
  glBindBuffer(GL_ARRAY_BUFFER, VBOid[v_ind]);
  if (use_indices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, VBOid[i_ind]);
  // Labels only after binding, since a generated name becomes a labellable object only once bound.
  if (label_pending) ApplyLabels();
}

void VertexBufferObject::ReleaseBuffers() {
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (use_indices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VertexBufferObject::ApplyLabels() {
  // Cleared before the support check, so a driver without labels is not asked again on every bind.
  label_pending = false;
  if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug")) return;
  // Only a buffer that has been bound exists as an object the GL can label.
  glObjectLabel(GL_BUFFER, VBOid[v_ind], -1, (label + " vertices").c_str());
  if (use_indices) glObjectLabel(GL_BUFFER, VBOid[i_ind], -1, (label + " indices").c_str());
}

void VertexBufferObject::UploadMesh(const void* data, std::size_t bytes, GLenum vertex_hint, bool with_indices,
                                    GLenum index_hint) {
  BindBuffers();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, vertex_hint);
  vertex_bytes = bytes;
  if (with_indices) {
    // When indexed upload is requested but no list is kept, an empty element buffer is sent and
    // index_count becomes 0.
    const std::size_t count = indices ? indices->size() : 0;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(std::uint16_t)),
                 count ? indices->data() : nullptr, index_hint);
    index_count = count;
  }
  ReleaseBuffers();
}

void VertexBufferObject::ResendRange(const void* data, std::size_t count, std::size_t element_size, std::int64_t start,
                                     std::int64_t length) {
  // A deleted or layout-less object ignores partial updates.
  if (!IsUsable()) return;
  const auto end = static_cast<std::uint64_t>(start + length);
  // Example: start 2 and length 3 of 24-byte records need end 5 within count, and 5 × 24 = 120
  // bytes within the upload.
  if (start < 0 || length < 0 || end > count || end * element_size > vertex_bytes)
    throw std::out_of_range("partial buffer update of elements " + std::to_string(start) + " to " +
                            std::to_string(start + length - 1) + " outside the " +
                            std::to_string(vertex_bytes / element_size) + " uploaded ones");
  // The element range is turned into a byte offset and length, with the source pointer advanced by
  // the same offset.
  ResendBytes(start * element_size, length * element_size, static_cast<const char*>(data) + start * element_size);
}

void VertexBufferObject::ResendBytes(std::size_t offset, std::size_t bytes, const void* data) {
  if (!IsUsable()) return;
  // Checked against the size from the last upload, not the size of the caller's array.
  if (offset + bytes > vertex_bytes)
    throw std::out_of_range("partial buffer update of bytes " + std::to_string(offset) + " to " +
                            std::to_string(offset + bytes) + " past the buffer's " + std::to_string(vertex_bytes));
  BindBuffers();
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
  ReleaseBuffers();
}

void VertexBufferObject::EnableClientArrays(std::span<const ClientArray> arrays, GLsizei stride) {
  for (const ClientArray& a : arrays) {
    glEnableClientState(a.array);
    const void* offset = BufferOffset(a.offset);
    switch (a.array) {
      case GL_VERTEX_ARRAY: glVertexPointer(a.size, GL_FLOAT, stride, offset); break;
      // glNormalPointer takes no component count, so a.size is ignored for normals.
      case GL_NORMAL_ARRAY: glNormalPointer(GL_FLOAT, stride, offset); break;
      case GL_COLOR_ARRAY: glColorPointer(a.size, GL_FLOAT, stride, offset); break;
      case GL_TEXTURE_COORD_ARRAY: glTexCoordPointer(a.size, GL_FLOAT, stride, offset); break;
      default: throw std::invalid_argument("not a client array the buffers use: " + std::to_string(a.array));
    }
  }
}

void VertexBufferObject::DisableClientArrays(std::span<const ClientArray> arrays) {
  for (const ClientArray& a : arrays) glDisableClientState(a.array);
}

void VertexBufferObject::RenderInterleaved(GLenum mode, std::span<const ClientArray> arrays, GLsizei stride) {
  if (!IsUsable()) return;
  BindBuffers();
  EnableClientArrays(arrays, stride);
  // Example: 240 uploaded bytes at a 24-byte stride make 10 vertices for glDrawArrays.
  DrawArraysOrElements(mode, vertex_bytes / stride);
  ReleaseBuffers();
  DisableClientArrays(arrays);
}

void VertexBufferObject::RenderInterleavedRecords(GLenum mode, std::span<const ClientArray> arrays, GLsizei stride,
                                                  std::span<const GLuint> records) {
  // An empty record list draws nothing and binds nothing.
  if (!IsUsable() || records.empty()) return;
  const std::size_t held = vertex_bytes / static_cast<std::size_t>(stride);
  // Only the largest record number needs checking. With 10 records held, record 10 throws.
  const GLuint last = *std::max_element(records.begin(), records.end());
  if (last >= held)
    throw std::out_of_range("drawing record " + std::to_string(last) + " of " + std::to_string(held) +
                            " records in the buffer");
  BindBuffers();
  // The list is read from client memory: no index buffer may be bound.
  if (use_indices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  EnableClientArrays(arrays, stride);
  // The records are 32-bit and read from client memory, while the object's own index buffer holds
  // 16-bit entries.
  glDrawElements(mode, static_cast<GLsizei>(records.size()), GL_UNSIGNED_INT, records.data());
  ReleaseBuffers();
  DisableClientArrays(arrays);
}

void VertexBufferObject::DrawFacesAs(GLenum mode) {
  // Any other mode, such as GL_LINES, gives 0, so faces of any size are accepted.
  face_corners = mode == GL_TRIANGLES ? 3 : mode == GL_QUADS ? 4 : 0;
}

bool VertexBufferObject::AdoptInterleavedMesh(const std::string& fn, const MeshFile& mesh) {
  // A rejected file has empty lists, so it still replaces the old data with an empty indexed mesh.
  if (mesh.status == MeshFile::Status::NotFound) return false;
  SetLabel(fn);
  indices = std::make_shared<std::vector<std::uint16_t>>(mesh.PositionIndices());
  use_indices = true;
  // Gives an object constructed without indices its second buffer name.
  EnsureIndexBuffer();
  return true;
}

void VertexBufferObject::DrawArraysOrElements(GLenum mode, std::size_t vertex_count) {
  // Draws index_count from the last upload, not indices->size(), so a kept list changed but not
  // re-sent is never over-read.
  if (use_indices && indices)
    glDrawElements(mode, static_cast<GLsizei>(index_count), GL_UNSIGNED_SHORT, nullptr);
  else
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertex_count));
}

}  // namespace VBO
