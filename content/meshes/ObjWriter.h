// Writes a mesh as the show's mesh text: all "v" lines, then "vt", then "vn",
// then the faces, each corner "p/t/n" with one shared number per vertex.
#pragma once

#include <string>

#include "content/meshes/Loft.h"

namespace Content {

// The limits the show's loader can hold: 16-bit offsets of 3 floats per
// position or normal, and 16-bit element indices.
constexpr size_t max_positions = 21846;
constexpr size_t max_indexed_vertices = 65536;

// Text of the file: header lines (each written after "# "), then the mesh.
// Numbers carry five decimals and never depend on the user's locale, so the
// same mesh always gives the same bytes.
std::string ObjText(const Mesh& mesh, const std::vector<std::string>& header);

// Writes the text to path; false when the file cannot be written.
bool WriteObj(const std::string& path, const Mesh& mesh, const std::vector<std::string>& header);

}  // namespace Content
