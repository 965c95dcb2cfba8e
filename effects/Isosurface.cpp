#include "effects/Isosurface.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>

#include "toolkit/GLError.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/ShaderSources.h"
#include "toolkit/SharedData.h"
#include "toolkit/vbo/VertexBufferObjectAttrib.h"

namespace Effects {

namespace {

// The gradients are scaled by this whatever the grid step: only their
// direction reaches the picture, the geometry stage normalises them.
constexpr float gradient_divisor = 0.4f;

// The six tetrahedra of a cube, as corner numbers c0 .. c7 (c0 the lowest
// corner, c1 +x, c2 +x+y, c3 +y, c4 .. c7 the same one step up in z). Each
// tetrahedron's order is the vertex order the geometry stage sees.
constexpr int tetrahedra[Isosurface::tetrahedra_per_cube][4] = {
    {0, 2, 3, 7}, {0, 2, 6, 7}, {0, 4, 6, 7}, {0, 6, 1, 2}, {0, 6, 1, 4}, {5, 6, 1, 4}};
constexpr int corner_offset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

}  // namespace

Isosurface::Isosurface() : shader(std::make_unique<Utils::ShaderProgram>()) {
  using Utils::ShaderSources;
  shader->LoadFromString(ShaderSources::Text("isosurface", "vert"), GL_VERTEX_SHADER);
  shader->LoadFromString(ShaderSources::Text("isosurface", "frag"), GL_FRAGMENT_SHADER);
  shader->LoadFromString(ShaderSources::Text("isosurface", "geom"), GL_GEOMETRY_SHADER);
}

// GL objects go in CleanUp, not here: the show's actors outlive the context.
Isosurface::~Isosurface() = default;

// ---------------------------------------------------------------- Grid
void Isosurface::GenerateField(const glm::vec3& dim, const glm::vec3& min, const glm::vec3& max) {
  const int nx = static_cast<int>(dim.x), ny = static_cast<int>(dim.y), nz = static_cast<int>(dim.z);
  if (nx < 2 || ny < 2 || nz < 2)
    throw std::invalid_argument("an isosurface grid needs at least 2 points per axis, not " + std::to_string(nx) +
                                " x " + std::to_string(ny) + " x " + std::to_string(nz));
  if (static_cast<std::int64_t>(nx) * ny * nz > max_points)
    throw std::invalid_argument("an isosurface grid of " + std::to_string(nx) + " x " + std::to_string(ny) + " x " +
                                std::to_string(nz) + " points is more than the " + std::to_string(max_points) +
                                " that 16-bit indices can address");
  xdim = nx;
  ydim = ny;
  zdim = nz;
  num_points = xdim * ydim * zdim;
  // A new array: the buffer keeps its own reference to the old one until it
  // is rebuilt.
  vertices = std::make_shared<std::vector<float>>(
      static_cast<std::size_t>(position_floats + field_floats) * num_points, 0.0f);

  const glm::vec3 step = (max - min) / (glm::vec3(xdim, ydim, zdim) - 1.0f);
  float* pos = vertices->data();
  for (int x = 0; x < xdim; ++x)
    for (int y = 0; y < ydim; ++y)
      for (int z = 0; z < zdim; ++z) {
        *pos++ = min.x + static_cast<float>(x) * step.x;
        *pos++ = min.y + static_cast<float>(y) * step.y;
        *pos++ = min.z + static_cast<float>(z) * step.z;
      }
}

glm::vec3 Isosurface::Position(int index) const {
  const float* p = vertices->data() + static_cast<std::size_t>(position_floats) * index;
  return {p[0], p[1], p[2]};
}

glm::vec4 Isosurface::FieldRecord(int index) const {
  const float* r = vertices->data() + FieldStart(index);
  return {r[0], r[1], r[2], r[3]};
}

std::span<const float> Isosurface::Vertices() const { return *vertices; }
std::span<const std::uint16_t> Isosurface::Indices() const { return *indices; }

// ---------------------------------------------------------------- Gradients
void Isosurface::ComputeGradients() {
  float* const field = vertices->data() + static_cast<std::size_t>(position_floats) * num_points;
  auto value = [&](int x, int y, int z) { return field[static_cast<std::size_t>(field_floats) * getVind(x, y, z) + 3]; };
  for (int x = 1; x < xdim - 1; ++x)
    for (int y = 1; y < ydim - 1; ++y)
      for (int z = 1; z < zdim - 1; ++z) {
        float* g = field + static_cast<std::size_t>(field_floats) * getVind(x, y, z);
        // Toward decreasing field: out of the blobs.
        g[0] = 0.5f * (value(x - 1, y, z) - value(x + 1, y, z)) / gradient_divisor;
        g[1] = 0.5f * (value(x, y - 1, z) - value(x, y + 1, z)) / gradient_divisor;
        g[2] = 0.5f * (value(x, y, z - 1) - value(x, y, z + 1)) / gradient_divisor;
      }
}

// ---------------------------------------------------------------- Tetrahedra
void Isosurface::TetrahedeIt() {
  // The cubes whose lowest corner lies on an index-0 layer are left out;
  // those reaching the last layers are in.
  auto all = std::make_shared<std::vector<std::uint16_t>>();
  const auto cubes = [](int n) { return static_cast<std::size_t>(n > 2 ? n - 2 : 0); };
  all->reserve(cubes(xdim) * cubes(ydim) * cubes(zdim) * tetrahedra_per_cube * 4);
  for (int x = 1; x < xdim - 1; ++x)
    for (int y = 1; y < ydim - 1; ++y)
      for (int z = 1; z < zdim - 1; ++z) {
        std::uint16_t corner[8];
        for (int c = 0; c < 8; ++c)
          corner[c] = static_cast<std::uint16_t>(
              getVind(x + corner_offset[c][0], y + corner_offset[c][1], z + corner_offset[c][2]));
        for (const auto& tetrahedron : tetrahedra)
          for (int v : tetrahedron) all->push_back(corner[v]);
      }
  indices = std::move(all);
  cut_grid = {xdim, ydim, zdim};

  if (vbo_tetr) vbo_tetr->Delete();
  vbo_tetr = std::make_unique<VBO::VertexBufferObjectAttrib>("V3C4", GL_DYNAMIC_DRAW);
  vbo_tetr->SetLabel("isosurface");
  vbo_tetr->BufferMeshData(vertices, indices);
  Utils::GLError::Query("isosurface buffer");
  uploaded_values.assign(static_cast<std::size_t>(num_points), 0.0f);
  FieldUploaded();

  shader->Link();
  shader->Use();
  shader->SetUniform("isovalue", isovalue);
  LevelUploaded();
  vbo_tetr->GetAttribLocations(*shader);
  // Left in use, the program would take over the fixed-function drawing of
  // everything loaded after the surface.
  shader->DontUse();
}

// ---------------------------------------------------------------- Update
void Isosurface::Update() {
  if (!shader) return;
  shader->Use();
  shader->SetUniform("isovalue", isovalue);
  shader->SetUniform("lightPosition", light_pos);
  shader->SetUniform("incolor", color);
  shader->DontUse();
  LevelUploaded();
}

void Isosurface::UploadField() {
  if (!vbo_tetr) return;
  const std::span<const float> all(*vertices);
  vbo_tetr->BufferSomeMeshData(all.subspan(static_cast<std::size_t>(position_floats) * num_points),
                               VBO::VertexLayout::COLOR, 0);
  FieldUploaded();
}

// ---------------------------------------------------------------- Cut
// The buffer's point count stays as TetrahedeIt uploaded it, even when the
// grid has been generated again since: only that many values are the GL's.
void Isosurface::FieldUploaded() {
  const std::size_t n = std::min(uploaded_values.size(), static_cast<std::size_t>(num_points));
  const float* record = vertices->data() + FieldStart(0);
  for (std::size_t i = 0; i < n; ++i) uploaded_values[i] = record[field_floats * i + 3];
  cut_stale = true;
}

void Isosurface::LevelUploaded() {
  if (uploaded_isovalue != isovalue) cut_stale = true;
  uploaded_isovalue = isovalue;
}

// The same test as the geometry stage's, on the same floats: a corner
// counts when its value is above the level. The list is walked cube by cube
// as TetrahedeIt laid it out: a cube whose eight corners lie on one side
// holds no tetrahedron to draw, and most cubes are such.
void Isosurface::CutTetrahedra() {
  cut_stale = false;
  above.resize(uploaded_values.size());
  for (std::size_t i = 0; i < above.size(); ++i) above[i] = uploaded_values[i] > uploaded_isovalue ? 1 : 0;
  cut.clear();
  const std::size_t ny = static_cast<std::size_t>(cut_grid.y), nz = static_cast<std::size_t>(cut_grid.z);
  const std::size_t step_x = ny * nz, step_y = nz;
  const std::uint16_t* cube = indices->data();
  for (std::size_t x = 1; x + 1 < static_cast<std::size_t>(cut_grid.x); ++x)
    for (std::size_t y = 1; y + 1 < ny; ++y) {
      const std::uint8_t* column = above.data() + (x * ny + y) * nz;
      // The corners above among the cube's four at height z.
      const auto layer = [&](std::size_t z) {
        return column[z] + column[z + step_x] + column[z + step_y] + column[z + step_x + step_y];
      };
      int lower = layer(1);
      for (std::size_t z = 1; z + 1 < nz; ++z, cube += 4 * tetrahedra_per_cube) {
        const int upper = layer(z + 1);
        const int corners_above = lower + upper;
        lower = upper;
        if (corners_above == 0 || corners_above == 8) continue;
        for (const std::uint16_t* t = cube; t < cube + 4 * tetrahedra_per_cube; t += 4) {
          const int n = above[t[0]] + above[t[1]] + above[t[2]] + above[t[3]];
          if (n != 0 && n != 4) cut.insert(cut.end(), t, t + 4);
        }
      }
    }
  if (cut_buffer == 0) glGenBuffers(1, &cut_buffer);
  // Its own target: the element binding belongs to the vertex array state.
  glBindBuffer(GL_COPY_WRITE_BUFFER, cut_buffer);
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(cut.size() * sizeof(std::uint16_t)), cut.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void Isosurface::DrawCut() {
  if (!vbo_tetr) return;
  if (cut_stale) CutTetrahedra();
  vbo_tetr->RenderWith(GL_LINES_ADJACENCY, cut_buffer, cut.size());
}

// ---------------------------------------------------------------- Render
void Isosurface::Render() {
  // Blending stays off for whatever is drawn after the surface.
  glDisable(GL_BLEND);
  if (!shader || !vbo_tetr) return;
  glm::mat4 modelview, projection;
  glGetFloatv(GL_MODELVIEW_MATRIX, glm::value_ptr(modelview));
  glGetFloatv(GL_PROJECTION_MATRIX, glm::value_ptr(projection));
  shader->Use();
    shader->SetUniform("modelview", modelview);
    shader->SetUniform("projection", projection);
    DrawCut();
  shader->DontUse();
}

void Isosurface::CleanUp() {
  if (shader) shader->Delete();
  shader.reset();
  if (vbo_tetr) vbo_tetr->Delete();
  vbo_tetr.reset();
  if (cut_buffer != 0) glDeleteBuffers(1, &cut_buffer);
  cut_buffer = 0;
  cut_stale = true;
}

}  // namespace Effects
