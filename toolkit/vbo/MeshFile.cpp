/*
 * Parses OBJ-style mesh text into lists of positions, normals and texture coordinates, plus a flat
 * list of face corners that index into them. Read fetches the file, and FromText feeds each line
 * in order to ReadLine, which hands face lines to ReadFace and each corner to ReadCorner. Every
 * check returns an error text, empty on success. The first non-empty one stops the read through
 * Reject, which reports it and clears every list. Corners are checked against the lists read so
 * far, so list lines must precede the faces that use them.
 */
#include "toolkit/vbo/MeshFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Files.h"
#include "toolkit/InputError.h"
#include "toolkit/TextFile.h"

namespace VBO {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// count numbers at the start of a blank-separated list; further fields are
// ignored, so a trailing blank is harmless.
std::string ReadNumbers(std::string_view text, const char* kind, float* out, std::size_t count) {
  // For example, "v 1 2" gives two fields, fewer than 3, and so the expected-count message. "v 1 2
  // 3 1" reads 1, 2 and 3 and ignores the fourth field.
  const std::vector<std::string_view> fields = Utils::SplitAtEachSpace(text);
  const std::string expected =
      "expected " + std::to_string(count) + " numbers after " + Quoted(kind) + " separated by single blanks";
  if (fields.size() < count) return expected;
  for (std::size_t i = 0; i < count; ++i) {
    if (fields[i].empty()) return expected + ", found an empty field (a double blank)";
    const std::optional<float> value = Utils::ParseFloat(fields[i]);
    // ParseFloat lets "inf" and "nan" through, so non-finite values are refused here.
    if (!value || !std::isfinite(*value))
      return "expected a number such as -1.5e-2 or 0.25, found " + Quoted(fields[i]);
    out[i] = *value;
  }
  return {};
}

// A 1-based list number of a corner, turned 0-based into out. list_size < 0
// checks the number's form only (for a list the loader does not read).
std::string ReadListNumber(std::string_view text, std::string_view corner, const char* kind, std::int64_t list_size,
                           std::int32_t& out) {
  // The largest accepted number is the list's current length, capped at max_corner_number. With
  // list_size -1, only the cap applies.
  const std::int64_t limit =
      list_size < 0 ? MeshFile::max_corner_number : std::min<std::int64_t>(list_size, MeshFile::max_corner_number);
  // Only digits are allowed, so signed and negative relative numbers are refused. A digit string
  // too long for 32 bits fails inside ParseInt32 and gets the same message.
  const bool digits =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::optional<std::int32_t> value = digits ? Utils::ParseInt32(text) : std::nullopt;
  if (value && *value >= 1 && *value <= limit) {
    // With three positions read, "3" becomes index 2, while "4" gets "expected a position number
    // from 1 to 3".
    out = *value - 1;
    return {};
  }
  const std::string where = "corner " + Quoted(corner) + ": ";
  // A limit of 0 means the list is still empty when a face refers to it.
  if (limit == 0) return where + "expected a " + kind + " line before this face";
  return where + "expected a " + kind + " number from 1 to " + std::to_string(limit) + ", found " + Quoted(text);
}

std::string PrimitiveName(std::int32_t corners) {
  if (corners == 3) return "triangles";
  if (corners == 4) return "quads";
  return "faces of " + std::to_string(corners);
}

}  // namespace

MeshFile MeshFile::Read(const std::string& fn, Options options) {
  MeshFile mesh;
  mesh.fn = fn;
  const Platform::FileContents file = Platform::ReadFile(fn);
  if (file.status == Platform::FileContents::Status::Missing) {
    std::printf("File %s not found.\n", fn.c_str());
    std::fflush(stdout);
    mesh.status = Status::NotFound;
    return mesh;
  }
  if (!file.Ok()) {
    mesh.Reject(0, Utils::CannotBeRead(file.error) + "; expected a readable mesh file");
    return mesh;
  }
  return FromText(fn, file.Text(), options);
}

MeshFile MeshFile::FromText(const std::string& fn, std::string_view text, Options options) {
  MeshFile mesh;
  mesh.fn = fn;
  const std::vector<std::string> lines = Utils::SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto line = static_cast<std::int32_t>(i + 1);
    const std::string what = mesh.ReadLine(lines[i], line, options);
    if (!what.empty()) {
      // Only the first error is reported. Reject has cleared every list, so a rejected mesh holds
      // nothing to draw.
      mesh.Reject(line, what);
      return mesh;
    }
  }
  // An empty, cut-short or foreign file would otherwise draw nothing without a word.
  if (mesh.corners.empty()) mesh.Reject(0, "expected face lines (\"f \" and the corners), found none");
  return mesh;
}

void MeshFile::Reject(std::int32_t line, const std::string& what) {
  Utils::ReportInputError(fn, line, what);
  status = Status::Rejected;
  positions.clear();
  normals.clear();
  texcoords.clear();
  corners.clear();
}

std::string MeshFile::ReadLine(std::string_view line, std::int32_t number, Options options) {
  // Empty and one-character lines, comments, groups, materials and the like
  // carry nothing a buffer needs.
  if (line.size() < 2) return {};
  // Only the first two characters choose the kind, so "vp", "g " or "usemtl" fall through to the
  // final return and are skipped.
  const std::string_view kind = line.substr(0, 2);
  if (kind == "v ") {
    // A position after a face would escape the max_vertices check, which ReadFace makes only at
    // the first face.
    if (!corners.empty()) return "expected every position line before the first face line";
    glm::vec3 v;
    std::string what = ReadNumbers(line.substr(2), "v ", &v[0], 3);
    if (what.empty()) positions.push_back(v);
    return what;
  }
  // With texture coordinates off, "vt" lines are skipped unread, and the t numbers in corners are
  // then checked for form only.
  if (kind == "vn" || (kind == "vt" && options.texcoords)) {
    // The two letters and any one blank, a space or a tab, then the numbers.
    const std::string prefix = std::string(kind) + " ";
    // So "vnx" or a bare "vn" is an error rather than an unknown kind that gets skipped.
    if (line.size() < 3 || (line[2] != ' ' && line[2] != '\t'))
      return "expected " + Quoted(kind) + ", one blank (a space or a tab) and then numbers";
    if (kind == "vn") {
      glm::vec3 n;
      std::string what = ReadNumbers(line.substr(3), prefix.c_str(), &n[0], 3);
      if (what.empty()) normals.push_back(n);
      return what;
    }
    glm::vec2 t;
    std::string what = ReadNumbers(line.substr(3), prefix.c_str(), &t[0], 2);
    if (what.empty()) texcoords.push_back(t);
    return what;
  }
  if (kind == "f ") return ReadFace(line.substr(2), number, options);
  return {};
}

std::string MeshFile::ReadFace(std::string_view corners_text, std::int32_t line, Options options) {
  // corners is empty only until the first face, and positions cannot grow after it, so this single
  // check bounds every position index.
  if (corners.empty() && positions.size() > max_vertices)
    return "expected at most " + std::to_string(max_vertices) +
           " positions before the first face line (16-bit element indices)";
  const std::vector<std::string_view> fields = Utils::SplitAtEachSpace(corners_text);
  for (std::string_view field : fields) {
    // A trailing blank, or "f " with nothing after it, yields an empty field and lands here.
    if (field.empty())
      return "expected corners separated by single blanks, found an empty corner (a double or trailing blank)";
    std::string what = ReadCorner(field, line, options);
    if (!what.empty()) return what;
  }
  // The count is checked after the corners, so a bad corner is reported first. Corners of this
  // face already added are cleared when the caller rejects. A face_corners of 0 or less accepts
  // any count.
  if (options.face_corners > 0 && fields.size() != static_cast<std::size_t>(options.face_corners))
    return "expected " + std::to_string(options.face_corners) + " corners (drawn as " +
           PrimitiveName(options.face_corners) + "), found " + std::to_string(fields.size());
  return {};
}

std::string MeshFile::ReadCorner(std::string_view field, std::int32_t line, Options options) {
  // p/t/n, p//n, p/t (and for some loaders a bare p); an empty t means no
  // texture coordinate, a missing third field no normal.
  std::string_view p_text = field;
  std::string_view t_text;
  std::string_view n_text;
  bool well_formed = options.bare_corners;
  // "3/1/2" gives p 3, t 1, n 2, and "3//2" leaves t empty. "3/1" has no n. "3/" and "3//" are
  // malformed, and "3/1/2/4" fails because n holds a slash. A bare "3" passes only with
  // bare_corners.
  if (const std::size_t s1 = field.find('/'); s1 != std::string_view::npos) {
    p_text = field.substr(0, s1);
    const std::string_view rest = field.substr(s1 + 1);
    const std::size_t s2 = rest.find('/');
    t_text = rest.substr(0, s2);
    if (s2 == std::string_view::npos) {
      well_formed = !t_text.empty();
    } else {
      n_text = rest.substr(s2 + 1);
      well_formed = !n_text.empty() && n_text.find('/') == std::string_view::npos;
    }
  }
  if (!well_formed)
    return std::string("expected a corner of the form ") + (options.bare_corners ? "p, " : "") +
           "p/t/n, p//n or p/t, found " + Quoted(field);

  // -1 marks a list that the corner does not name. The corner keeps its line number.
  Corner c{-1, -1, -1, line};
  // An empty p, as in "/1/2", fails here because it holds no digits.
  std::string what = ReadListNumber(p_text, field, "position", static_cast<std::int64_t>(positions.size()), c.p);
  if (what.empty() && !t_text.empty())
    what = ReadListNumber(t_text, field, "texture coordinate",
                          options.texcoords ? static_cast<std::int64_t>(texcoords.size()) : -1, c.t);
  if (what.empty() && !n_text.empty())
    what = ReadListNumber(n_text, field, "normal", static_cast<std::int64_t>(normals.size()), c.n);
  if (!what.empty()) return what;
  // With texture coordinates off, t was only checked for form, so it is dropped.
  if (!options.texcoords) c.t = -1;
  corners.push_back(c);
  return {};
}

glm::vec3 MeshFile::UnitNormal(std::int32_t i) const {
  const float length = glm::length(normals[i]);
  // A zero-length normal stays zero instead of dividing into NaN. The caller must keep i within
  // normals.
  return length > 0.0f ? normals[i] / length : glm::vec3(0.0f);
}

std::vector<std::uint16_t> MeshFile::PositionIndices() const {
  std::vector<std::uint16_t> result;
  result.reserve(corners.size());
  // Each p is below the position count, which ReadFace held to max_vertices before the first
  // corner was read. This narrowing relies on that cap.
  for (const Corner& c : corners) result.push_back(static_cast<std::uint16_t>(c.p));
  return result;
}

}  // namespace VBO
