// A mesh text file read into lists: positions ("v "), normals ("vn"),
// texture coordinates ("vt") and the corners of the faces ("f ") in file
// order. The buffer classes build their vertex arrays from it.
//
// The file is checked while it is read. A missing file prints
// "File <fn> not found." on standard output; the first line outside the
// format, or a file without faces, is reported as "<fn>:<line>: <what was
// expected>" (or "<fn>: ...") on standard error and the lists are emptied, so
// no half-read mesh ever reaches a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace VBO {

class MeshFile {
 public:
  enum class Status { Read, NotFound, Rejected };

  struct Options {
    bool texcoords = true;      // read "vt" lines (the ILVN loader skips them)
    bool bare_corners = false;  // accept a corner that is a position number alone
    // Corners every face must have: 3 for a mesh drawn as triangles, 4 for
    // quads; 0 takes any number. Each corner adds one index and nothing is
    // triangulated, so one face of another size garbles every later primitive.
    std::int32_t face_corners = 0;
  };

  // One corner of a face: 0-based list numbers, -1 where the corner names
  // none, and the file line it came from.
  struct Corner {
    std::int32_t p;
    std::int32_t t;
    std::int32_t n;
    std::int32_t line;
  };

  // 16-bit element indices address at most this many vertices.
  static constexpr std::size_t max_vertices = 65536;
  // Corner numbers are unsigned 16-bit.
  static constexpr std::int32_t max_corner_number = 65535;

  static MeshFile Read(const std::string& fn, Options options);
  // The same for the text of a file, fn naming it in messages.
  static MeshFile FromText(const std::string& fn, std::string_view text, Options options);

  // Reports "<fn>:<line>: <what>" and rejects the whole file.
  void Reject(std::int32_t line, const std::string& what);

  // The positions a face may use: all those read before the first face
  // (none when the file has no faces).
  std::size_t VertexCount() const { return corners.empty() ? 0 : positions.size(); }
  // Normal i scaled to unit length; a zero normal stays zero.
  glm::vec3 UnitNormal(std::int32_t i) const;

  // One record per position with the last corner's normal and texture
  // coordinate (zero where no corner names one), and the corners' position
  // numbers as element indices.
  template <class Record>
  std::vector<Record> Records() const;
  std::vector<std::uint16_t> PositionIndices() const;

  std::string fn;
  Status status = Status::Read;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> texcoords;
  std::vector<Corner> corners;

 private:
  // Each returns an empty text on success, else what was expected.
  std::string ReadLine(std::string_view line, std::int32_t number, Options options);
  std::string ReadFace(std::string_view corners_text, std::int32_t line, Options options);
  std::string ReadCorner(std::string_view field, std::int32_t line, Options options);
};

template <class Record>
std::vector<Record> MeshFile::Records() const {
  Record zero{};
  zero.Position = glm::vec3(0.0f);
  zero.Normal = glm::vec3(0.0f);
  if constexpr (requires { zero.TexCoord; }) zero.TexCoord = glm::vec2(0.0f);

  std::vector<Record> records(VertexCount(), zero);
  for (const Corner& c : corners) {
    Record& r = records[c.p];
    r.Position = positions[c.p];
    r.Normal = c.n >= 0 ? UnitNormal(c.n) : glm::vec3(0.0f);
    if constexpr (requires { r.TexCoord; }) r.TexCoord = c.t >= 0 ? texcoords[c.t] : glm::vec2(0.0f);
  }
  return records;
}

}  // namespace VBO
