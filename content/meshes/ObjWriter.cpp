/*
 * Builds the whole mesh text in memory and writes it in one piece. Each vertex's position, texture
 * coordinate and normal go out in the same order, so a single index can serve all three. WriteObj
 * truncates the file, writes the text and reports failure through the stream's state.
 */
#include "content/meshes/ObjWriter.h"

#include <charconv>
#include <fstream>

namespace Content {

namespace {

void AppendNumber(std::string& out, double value) {
  char buf[64];
  // Fixed notation with five decimals does not depend on locale, so 0.123456 becomes "0.12346".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 5);
  std::string_view text(buf, ec == std::errc() ? end - buf : 0);
  // A value that rounds to zero is written without its sign.
  if (text.find_first_not_of("-0.") == std::string_view::npos && text.front() == '-') text.remove_prefix(1);
  out += text;
}

void AppendLine(std::string& out, const char* kind, std::initializer_list<double> values) {
  out += kind;
  for (double v : values) {
    out += ' ';
    AppendNumber(out, v);
  }
  out += '\n';
}

}  // namespace

std::string ObjText(const Mesh& mesh, const std::vector<std::string>& header) {
  std::string out;
  for (const std::string& h : header) out += "# " + h + "\n";
  for (const MeshVertex& v : mesh.vertices) AppendLine(out, "v", {v.pos.x, v.pos.y, v.pos.z});
  for (const MeshVertex& v : mesh.vertices) AppendLine(out, "vt", {v.uv.x, v.uv.y});
  for (const MeshVertex& v : mesh.vertices) AppendLine(out, "vn", {v.normal.x, v.normal.y, v.normal.z});
  for (size_t f = 0; f < mesh.indices.size(); f += mesh.corners) {
    out += 'f';
    for (int k = 0; k < mesh.corners; ++k) {
      // Indices in the file start at one, so index 0 is written as "1/1/1".
      const std::string n = std::to_string(mesh.indices[f + k] + 1);
      out += ' ' + n + '/' + n + '/' + n;
    }
    out += '\n';
  }
  return out;
}

bool WriteObj(const std::string& path, const Mesh& mesh, const std::vector<std::string>& header) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const std::string text = ObjText(mesh, header);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // This is false if the file could not be opened or the write failed.
  return static_cast<bool>(file);
}

}  // namespace Content
