// The common base of the show's GL buffer objects: a vertex buffer and an
// optional index buffer, a parsed vertex layout, and the bind / release pair
// every upload and draw goes through.
//
// Uploads keep a shared reference to the caller's arrays instead of copying
// them: callers rewrite an array in place and then re-send the changed part.
// GL buffer names live from construction until Delete(); nothing is freed by
// the destructor, since shared objects outlive the GL context at exit.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/vbo/VertexLayout.h"

namespace VBO {

class MeshFile;

class VertexBufferObject {
 public:
  // Generic attribute index of the first extra attribute when a planar
  // buffer is drawn through the fixed-function client arrays.
  static constexpr std::int32_t FIRST_ATTRIB_REGISTER = 8;

  // A fixed-function client array: GL_VERTEX_ARRAY, GL_NORMAL_ARRAY,
  // GL_COLOR_ARRAY or GL_TEXTURE_COORD_ARRAY, its float count (the normal
  // array's is always 3) and its byte offset into the bound vertex buffer.
  struct ClientArray {
    GLenum array;
    GLint size;
    std::uintptr_t offset;
  };

  // Generates the buffer names (two with indices, else one) and parses the
  // layout string; an invalid string is reported on standard error and leaves
  // an object without layout, which is never filled or drawn.
  VertexBufferObject(std::string layout_type, GLenum bufferusagehint, bool use_indices);
  virtual ~VertexBufferObject() = default;
  VertexBufferObject(const VertexBufferObject&) = delete;
  VertexBufferObject& operator=(const VertexBufferObject&) = delete;

  // Draws the whole buffer as primitives of the GL mode; every client and
  // attribute array it enables is disabled again and the buffer bindings
  // it made are released.
  virtual void Render(GLenum mode) = 0;
  // Fills the object from a mesh text file; buffernow uploads at once.
  virtual void LoadFromFile(const std::string& fn, bool buffernow) = 0;
  // The primitive the mesh will be drawn as: after GL_TRIANGLES (3 corners)
  // or GL_QUADS (4) LoadFromFile rejects a file with a face of any other
  // size; otherwise faces may have any number of corners.
  void DrawFacesAs(GLenum mode);
  // Deletes the buffer names this object generated; afterwards it draws and
  // uploads nothing.
  void Delete();

  const std::string& LayoutType() const { return layout_type; }
  // Null when the layout string was invalid.
  const VertexLayout* Layout() const { return layout ? &*layout : nullptr; }
  bool UseIndices() const { return use_indices; }
  std::int32_t NumPoints() const { return num_points; }
  // The planar float array (interleaved objects keep records instead).
  const std::shared_ptr<std::vector<float>>& Vertices() const { return vertices; }
  const std::shared_ptr<std::vector<std::uint16_t>>& Indices() const { return indices; }
  // Entry 0 the vertex buffer, entry 1 (when there is one) the index buffer.
  const std::vector<GLuint>& BufferIds() const { return VBOid; }
  // Names the buffers "<label> vertices" and "<label> indices" for a GL
  // debugger (where the driver supports object labels).
  void SetLabel(const std::string& label);

 protected:
  // 0 on success, -1 when the string is not pairs of a letter (v, n, c, t or
  // a, any case) and a dimension 0 to 4; on failure the object keeps no layout.
  int ParseLayoutType(const std::string& type);
  void BindBuffers();
  void ReleaseBuffers();
  // An object created without indices gets its index buffer name when
  // indexed drawing is switched on later.
  void EnsureIndexBuffer();
  // Whether the object can be filled and drawn: it has a layout and buffers.
  bool IsUsable() const { return layout.has_value() && !VBOid.empty(); }

  // Binds, uploads bytes of vertex data and, with_indices, the kept
  // indices, releases. The sizes are remembered so that partial updates and
  // draws never reach past what the GL holds.
  void UploadMesh(const void* data, std::size_t bytes, GLenum vertex_hint, bool with_indices, GLenum index_hint);
  // Re-sends elements start .. start + length - 1 of an array of count
  // elements of element_size bytes; a range outside the array or the GL
  // buffer throws std::out_of_range.
  void ResendRange(const void* data, std::size_t count, std::size_t element_size, std::int64_t start,
                   std::int64_t length);
  // Binds, writes bytes at a byte offset of the vertex buffer, releases;
  // throws std::out_of_range past the buffer's end.
  void ResendBytes(std::size_t offset, std::size_t bytes, const void* data);
  // Enables the arrays and points them into the bound buffer.
  static void EnableClientArrays(std::span<const ClientArray> arrays, GLsizei stride);
  static void DisableClientArrays(std::span<const ClientArray> arrays);
  // The interleaved draw: binds, enables and points the arrays at records
  // of stride bytes, draws, releases and disables them again.
  void RenderInterleaved(GLenum mode, std::span<const ClientArray> arrays, GLsizei stride);
  // The same for the listed records only, taken from client memory as
  // indices; throws std::out_of_range for a record past the uploaded data.
  void RenderInterleavedRecords(GLenum mode, std::span<const ClientArray> arrays, GLsizei stride,
                                std::span<const GLuint> records);
  // The interleaved loaders' shared steps. False for a missing file, which
  // leaves the object as it was; otherwise keeps the corners' position
  // numbers as indices and switches indexed drawing on.
  bool AdoptInterleavedMesh(const std::string& fn, const MeshFile& mesh);

  // glDrawElements over the uploaded indices when drawing with indices,
  // else glDrawArrays over vertex_count vertices.
  void DrawArraysOrElements(GLenum mode, std::size_t vertex_count);
  // A byte offset into the bound buffer, in the form the pointer calls take.
  static const void* BufferOffset(std::uintptr_t bytes) { return reinterpret_cast<const void*>(bytes); }
  std::size_t UploadedVertexBytes() const { return vertex_bytes; }
  std::size_t UploadedIndexCount() const { return index_count; }

  std::shared_ptr<std::vector<float>> vertices;
  std::int32_t num_points = 0;
  std::shared_ptr<std::vector<std::uint16_t>> indices;
  std::vector<GLuint> VBOid;
  std::string layout_type;
  std::int32_t face_corners = 0;  // set by DrawFacesAs; 0: any
  std::optional<VertexLayout> layout;
  bool use_indices;
  GLenum bufferusagehint;

 private:
  static constexpr int v_ind = 0;
  static constexpr int i_ind = 1;

  void ApplyLabels();

  std::size_t vertex_bytes = 0;  // as last uploaded
  std::size_t index_count = 0;
  std::string label;
  bool label_pending = true;  // GL labels an object only once it has been bound
};

}  // namespace VBO
