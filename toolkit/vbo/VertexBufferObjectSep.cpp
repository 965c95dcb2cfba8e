#include "toolkit/vbo/VertexBufferObjectSep.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "toolkit/vbo/MeshFile.h"

namespace VBO {

namespace {

// Marks the slots of a vertex that no corner has filled.
constexpr float kUnfilled = 9999.0f;

// The blocks a mesh file fills: position, normal, texture coordinate, no extras.
bool IsMeshLayout(const VertexLayout& layout) {
  return layout.GetDim(VertexLayout::POSITION) == 3 && layout.GetDim(VertexLayout::NORMAL) == 3 &&
         layout.GetDim(VertexLayout::COLOR) == -1 && layout.GetDim(VertexLayout::TEXCOORD) == 2 &&
         layout.GetNumPossibleAttribs() == VertexLayout::OTHER + 1;
}

struct PlanarMesh {
  std::vector<float> vertices;
  std::vector<std::uint16_t> indices;
  std::int32_t num_points = 0;
};

// Blocks of n base vertices: positions, normals, texture coordinates. A
// corner that uses an emitted position with another u than its first corner
// gets an extra vertex of its own; extras are never shared. Whether a
// position was emitted is kept apart from the 9999 marker, so a position
// whose x really is 9999 is not mistaken for an unfilled one. Offsets are
// full-width: only the 16-bit element indices bound the vertex count.
PlanarMesh BuildPlanar(MeshFile& mesh) {
  const std::size_t n = mesh.VertexCount();
  std::vector<float> base(8 * n, kUnfilled);
  float* const base_pos = base.data();
  float* const base_norm = base_pos + 3 * n;
  float* const base_tex = base_pos + 6 * n;
  std::vector<bool> emitted(n, false);
  std::vector<float> extra_pos, extra_norm, extra_tex;
  PlanarMesh out;
  out.indices.reserve(mesh.corners.size());

  auto copy_normal = [&](const MeshFile::Corner& c, float* to) {
    const glm::vec3 normal = c.n >= 0 ? mesh.normals[c.n] : glm::vec3(kUnfilled);
    std::copy_n(&normal[0], 3, to);
  };

  std::size_t extras = 0;
  for (const MeshFile::Corner& c : mesh.corners) {
    const glm::vec3& position = mesh.positions[c.p];
    if (!emitted[c.p]) {
      emitted[c.p] = true;
      std::copy_n(&position[0], 3, base_pos + 3 * c.p);
      if (c.n >= 0) copy_normal(c, base_norm + 3 * c.p);
      if (c.t >= 0) std::copy_n(&mesh.texcoords[c.t][0], 2, base_tex + 2 * c.p);
      out.indices.push_back(static_cast<std::uint16_t>(c.p));
    } else if (c.t < 0 || mesh.texcoords[c.t].x == base_tex[2 * c.p]) {
      out.indices.push_back(static_cast<std::uint16_t>(c.p));
    } else {
      if (n + extras >= MeshFile::max_vertices) {
        mesh.Reject(c.line, "expected at most " + std::to_string(MeshFile::max_vertices) +
                                " vertices with the ones added for differing texture coordinates "
                                "(16-bit element indices)");
        return {};
      }
      extra_pos.insert(extra_pos.end(), &position[0], &position[0] + 3);
      // An extra without a normal keeps the marker so that the blocks stay aligned.
      extra_norm.resize(extra_norm.size() + 3);
      copy_normal(c, extra_norm.data() + extra_norm.size() - 3);
      extra_tex.insert(extra_tex.end(), &mesh.texcoords[c.t][0], &mesh.texcoords[c.t][0] + 2);
      out.indices.push_back(static_cast<std::uint16_t>(n + extras));
      ++extras;
    }
  }

  out.num_points = static_cast<std::int32_t>(n + extras);
  if (extras == 0) {
    out.vertices = std::move(base);
    return out;
  }
  out.vertices.reserve(8 * (n + extras));
  auto append = [&out](const float* from, std::size_t count) {
    out.vertices.insert(out.vertices.end(), from, from + count);
  };
  append(base_pos, 3 * n);
  append(extra_pos.data(), extra_pos.size());
  append(base_norm, 3 * n);
  append(extra_norm.data(), extra_norm.size());
  append(base_tex, 2 * n);
  append(extra_tex.data(), extra_tex.size());
  return out;
}

}  // namespace

VertexBufferObjectSep::VertexBufferObjectSep(const std::string& layout_type, GLenum hint)
    : VertexBufferObject(layout_type, hint, true) {}

void VertexBufferObjectSep::BufferMeshData(std::shared_ptr<std::vector<float>> vertex_data,
                                           std::shared_ptr<std::vector<std::uint16_t>> index_data) {
  if (!IsUsable()) return;
  vertices = std::move(vertex_data);
  indices = std::move(index_data);
  const std::size_t floats = vertices ? vertices->size() : 0;
  const std::int32_t per_vertex = layout->GetSumDim();
  num_points = per_vertex > 0 ? static_cast<std::int32_t>(floats / per_vertex) : 0;

  // Meshes are streamed whatever hint the object was made with.
  UploadMesh(floats ? vertices->data() : nullptr, floats * sizeof(float), GL_STREAM_DRAW, true, GL_STREAM_DRAW);
}

void VertexBufferObjectSep::BufferSomeMeshData(std::span<const float> data, VertexLayout::AttribType type,
                                               std::int32_t num) {
  if (!IsUsable()) return;
  if (!layout->IsUsed(type, type == VertexLayout::OTHER ? num : 0))
    throw std::invalid_argument("layout \"" + layout_type + "\" has no attribute " + std::to_string(type) + "/" +
                                std::to_string(num) + " to update");
  const std::size_t offset = static_cast<std::size_t>(layout->GetOffset(type, num)) * num_points * sizeof(float);
  ResendBytes(offset, data.size_bytes(), data.data());
}

void VertexBufferObjectSep::BufferSomeMeshData(std::int32_t start, std::int32_t length) {
  ResendRange(vertices ? vertices->data() : nullptr, vertices ? vertices->size() : 0, sizeof(float), start, length);
}

void VertexBufferObjectSep::Render(GLenum mode) {
  // Without a position there is nothing to place the vertices with.
  if (!IsUsable() || !layout->IsUsed(VertexLayout::POSITION, 0)) return;
  // Each block starts where the ones before it end.
  auto block = [this](VertexLayout::AttribType type, std::int32_t num) {
    return static_cast<std::uintptr_t>(layout->GetOffset(type, num)) * num_points * sizeof(float);
  };
  static constexpr std::pair<VertexLayout::AttribType, GLenum> kClientKinds[] = {
      {VertexLayout::POSITION, GL_VERTEX_ARRAY},
      {VertexLayout::NORMAL, GL_NORMAL_ARRAY},
      {VertexLayout::COLOR, GL_COLOR_ARRAY},
      {VertexLayout::TEXCOORD, GL_TEXTURE_COORD_ARRAY}};
  std::array<ClientArray, std::size(kClientKinds)> arrays;
  std::size_t num_arrays = 0;
  for (auto [type, array] : kClientKinds)
    if (layout->IsUsed(type, 0)) arrays[num_arrays++] = {array, layout->GetDim(type), block(type, 0)};
  const std::span<const ClientArray> used(arrays.data(), num_arrays);

  BindBuffers();
  EnableClientArrays(used, 0);
  // Extras go to generic attributes from FIRST_ATTRIB_REGISTER on, up to the
  // first empty extra slot.
  std::int32_t num_extras = 0;
  for (; layout->IsUsed(VertexLayout::OTHER, num_extras); ++num_extras) {
    const GLuint index = FIRST_ATTRIB_REGISTER + num_extras;
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, layout->GetDim(VertexLayout::OTHER, num_extras), GL_FLOAT, GL_FALSE, 0,
                          BufferOffset(block(VertexLayout::OTHER, num_extras)));
  }
  glDrawElements(mode, static_cast<GLsizei>(UploadedIndexCount()), GL_UNSIGNED_SHORT, nullptr);
  ReleaseBuffers();
  DisableClientArrays(used);
  for (std::int32_t k = 0; k < num_extras; ++k) glDisableVertexAttribArray(FIRST_ATTRIB_REGISTER + k);
}

void VertexBufferObjectSep::LoadFromFile(const std::string& fn, bool buffernow) {
  if (!IsUsable()) return;
  if (!IsMeshLayout(*layout))
    throw std::invalid_argument("mesh file " + fn + " needs a \"V3N3T2\" buffer, not \"" + layout_type + "\"");
  SetLabel(fn);
  MeshFile mesh = MeshFile::Read(fn, {.face_corners = face_corners});
  // A missing or rejected file leaves an empty mesh, which draws nothing.
  PlanarMesh planar = mesh.status == MeshFile::Status::Read ? BuildPlanar(mesh) : PlanarMesh{};
  num_points = planar.num_points;
  vertices = std::make_shared<std::vector<float>>(std::move(planar.vertices));
  indices = std::make_shared<std::vector<std::uint16_t>>(std::move(planar.indices));
  if (buffernow) BufferMeshData(vertices, indices);
}

}  // namespace VBO
