// A scalar field sampled on a regular grid and drawn as the surface where it
// equals a level. The CPU samples the field and its gradients; the grid is
// cut once into tetrahedra, and each frame a geometry stage turns every
// tetrahedron the surface passes through into two triangles, the second
// degenerate where the case cuts one corner off (marching tetrahedra). Which
// tetrahedra those are the CPU finds from the corner values.
//
// Subclasses fill the field values (SetFieldValue), then call
// ComputeGradients and, once, TetrahedeIt; afterwards UploadField re-sends
// the field block alone.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

namespace Utils {
class ShaderProgram;
}
namespace VBO {
class VertexBufferObjectAttrib;
}

namespace Effects {

class Isosurface {
 public:
  // 16-bit element indices address at most this many grid points.
  static constexpr std::int64_t max_points = 65536;
  // Floats per grid point: a position (x, y, z) in the first block, a field
  // record (gradient x, y, z, value) in the second.
  static constexpr int position_floats = 3;
  static constexpr int field_floats = 4;
  // Every cube of the grid is cut into this many tetrahedra of four corners.
  static constexpr int tetrahedra_per_cube = 6;

  // Compiles the three stages (vertex, fragment, geometry) into the program;
  // linking waits for TetrahedeIt. Needs a current GL context.
  Isosurface();
  virtual ~Isosurface();
  Isosurface(const Isosurface&) = delete;
  Isosurface& operator=(const Isosurface&) = delete;

  // The grid: floor(dim) points per axis from min to max, both included.
  // Every field record goes back to zero. Fewer than 2 points on an axis, or
  // more than max_points in all, throws std::invalid_argument.
  void GenerateField(const glm::vec3& dim, const glm::vec3& min, const glm::vec3& max);
  // Central differences over the interior points; the border layers keep
  // gradient 0.
  void ComputeGradients();
  // Cuts the grid into tetrahedra, uploads positions, field and indices,
  // links the program and finds the buffer's attributes in it.
  void TetrahedeIt();
  // Hands the level, light direction and colour to the program.
  void Update();
  // Draws the surface with the current fixed-function matrices. Leaves GL
  // blending off.
  void Render();
  // Draws, with the program already in use, the tetrahedra that the surface
  // passes through, in the order of Indices(): those with all four corners
  // on one side of the level give the geometry stage nothing to emit, so
  // they are left out on the CPU. The sides are those of the field last
  // uploaded and the level last handed to the program. Render calls it.
  void DrawCut();
  // Deletes the program and the buffers; later calls do nothing.
  void CleanUp();

  float IsoValue() const { return isovalue; }
  void SetIsoValue(float v) { isovalue = v; }
  const glm::vec4& Color() const { return color; }
  void SetColor(const glm::vec4& c) { color = c; }
  const glm::vec3& LightPos() const { return light_pos; }
  void SetLightPos(const glm::vec3& p) { light_pos = p; }

  int XDim() const { return xdim; }
  int YDim() const { return ydim; }
  int ZDim() const { return zdim; }
  int NumPoints() const { return num_points; }
  // Index of grid point (x, y, z); z varies fastest.
  int getVind(int x, int y, int z) const { return (x * ydim + y) * zdim + z; }
  glm::vec3 Position(int index) const;
  // Gradient (x, y, z) and field value (w) of a grid point.
  glm::vec4 FieldRecord(int index) const;
  // The whole array: num_points positions, then num_points field records.
  std::span<const float> Vertices() const;
  // Four grid indices per tetrahedron; empty before TetrahedeIt.
  std::span<const std::uint16_t> Indices() const;

  // The program and the buffer, null before construction finished or after
  // CleanUp (the buffer also before TetrahedeIt).
  Utils::ShaderProgram* Shader() const { return shader.get(); }
  VBO::VertexBufferObjectAttrib* Buffer() const { return vbo_tetr.get(); }

 protected:
  void SetFieldValue(int index, float value) { (*vertices)[FieldStart(index) + 3] = value; }
  // Re-sends the field block to the buffer; positions and indices stay.
  void UploadField();

 private:
  std::size_t FieldStart(int index) const {
    return static_cast<std::size_t>(position_floats) * num_points + static_cast<std::size_t>(field_floats) * index;
  }
  // Note what the GL now holds: the field as it stands, or the level.
  void FieldUploaded();
  void LevelUploaded();
  // Rebuilds cut from the uploaded field and level and sends it.
  void CutTetrahedra();

  int xdim = 0, ydim = 0, zdim = 0;
  int num_points = 0;
  std::shared_ptr<std::vector<float>> vertices = std::make_shared<std::vector<float>>();
  std::shared_ptr<std::vector<std::uint16_t>> indices = std::make_shared<std::vector<std::uint16_t>>();
  std::unique_ptr<VBO::VertexBufferObjectAttrib> vbo_tetr;
  std::unique_ptr<Utils::ShaderProgram> shader;
  // The field value of every grid point and the level as the GL has them,
  // and the tetrahedra cut from them (four indices each), here and in a GL
  // element buffer (0 until the first draw).
  std::vector<float> uploaded_values;
  float uploaded_isovalue = 0.0f;
  bool cut_stale = true;
  std::vector<std::uint16_t> cut;
  std::vector<std::uint8_t> above;  // scratch: per grid point, value above the level
  glm::ivec3 cut_grid{0};  // the grid TetrahedeIt cut, which indices follow
  unsigned int cut_buffer = 0;
  float isovalue = 0.4f;
  glm::vec4 color{0.3f, 0.1f, 0.2f, 1.0f};
  glm::vec3 light_pos{1.0f, 1.0f, 1.0f};  // a direction in eye space
};

}  // namespace Effects
