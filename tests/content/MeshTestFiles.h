// The mesh tests' readers of the show's files. The mesh reader is strict: it accepts
// exactly what the show's loader reads (v, vt, vn and f lines, corners
// p/t/n, p//n or p/t, single blanks, positions before the first face, 1-based
// numbers up to 65535) and lists everything else as a problem with its line.
// The label reader reads the big giraffe's label file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "toolkit/TextFile.h"

namespace MeshTest {

struct Corner {
  std::uint32_t p = 0, t = 0, n = 0;  // 1-based; 0 = not given
};

struct ObjMesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec2> texcoords;
  std::vector<glm::vec3> normals;
  std::vector<std::vector<Corner>> faces;
  std::vector<std::string> problems;  // "file:line: what"; empty when the file obeys the format

  // The position, normal and texture coordinate of a corner (all given in
  // files that have no problems).
  glm::vec3 Position(const Corner& c) const { return positions[c.p - 1]; }
  glm::vec3 Normal(const Corner& c) const { return normals[c.n - 1]; }
  glm::vec2 TexCoord(const Corner& c) const { return texcoords[c.t - 1]; }
};

namespace Detail {

// Invariant number form: optional sign, digits with an optional "." part, optional exponent.
inline bool IsPlainNumber(std::string_view s) {
  size_t i = 0, digits = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

// The first `count` numbers of a v, vt or vn line; further fields are ignored.
inline std::optional<std::vector<float>> Numbers(std::string_view rest, size_t count) {
  std::vector<std::string_view> fields = Utils::SplitAtEachSpace(rest);
  if (fields.size() < count) return std::nullopt;
  std::vector<float> out;
  for (size_t k = 0; k < count; ++k) {
    std::optional<float> f = IsPlainNumber(fields[k]) ? Utils::ParseFloat(fields[k]) : std::nullopt;
    if (!f) return std::nullopt;
    out.push_back(*f);
  }
  return out;
}

inline std::optional<std::uint32_t> Index(std::string_view s) {
  if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : s) v = v * 10 + static_cast<std::uint32_t>(c - '0');
  if (v == 0 || v > 65535) return std::nullopt;
  return v;
}

inline std::optional<Corner> ParseCorner(std::string_view s) {
  const size_t a = s.find('/');
  if (a == std::string_view::npos) return std::nullopt;
  const size_t b = s.find('/', a + 1);
  Corner c;
  std::optional<std::uint32_t> p = Index(s.substr(0, a));
  if (!p) return std::nullopt;
  c.p = *p;
  std::string_view t = s.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
  if (!t.empty()) {
    std::optional<std::uint32_t> tv = Index(t);
    if (!tv) return std::nullopt;
    c.t = *tv;
  }
  if (b != std::string_view::npos) {
    std::optional<std::uint32_t> n = Index(s.substr(b + 1));
    if (!n) return std::nullopt;
    c.n = *n;
  } else if (t.empty()) {
    return std::nullopt;  // "p/" names neither a texture coordinate nor a normal
  }
  return c;
}

}  // namespace Detail

inline ObjMesh ReadObj(const std::string& path) {
  ObjMesh m;
  auto problem = [&](size_t line, const std::string& what) {
    m.problems.push_back(path + ":" + std::to_string(line) + ": " + what);
  };
  std::optional<std::vector<std::string>> lines = Utils::ReadLines(path);
  if (!lines) {
    m.problems.push_back(path + ": cannot be read");
    return m;
  }
  for (size_t i = 0; i < lines->size(); ++i) {
    const std::string_view line = (*lines)[i];
    const size_t no = i + 1;
    if (line.size() < 2) continue;
    const std::string_view kind = line.substr(0, 2);
    if (kind == "v ") {
      if (!m.faces.empty()) problem(no, "position after the first face");
      auto n = Detail::Numbers(line.substr(2), 3);
      if (!n) problem(no, "expected three numbers after \"v \"");
      else m.positions.emplace_back((*n)[0], (*n)[1], (*n)[2]);
    } else if (kind == "vn" || kind == "vt") {
      const size_t count = kind == "vn" ? 3 : 2;
      auto n = line.size() > 3 ? Detail::Numbers(line.substr(3), count) : std::nullopt;
      if (!n) problem(no, "expected " + std::to_string(count) + " numbers after \"" + std::string(kind) + " \"");
      else if (kind == "vn") m.normals.emplace_back((*n)[0], (*n)[1], (*n)[2]);
      else m.texcoords.emplace_back((*n)[0], (*n)[1]);
    } else if (kind == "f ") {
      std::vector<Corner> face;
      for (std::string_view field : Utils::SplitAtEachSpace(line.substr(2))) {
        std::optional<Corner> c = Detail::ParseCorner(field);
        if (!c) {
          problem(no, "bad corner \"" + std::string(field) + "\" (expected p/t/n, p//n or p/t)");
          break;
        }
        if (c->p > m.positions.size()) problem(no, "corner names position " + std::to_string(c->p) + " not yet declared");
        face.push_back(*c);
      }
      m.faces.push_back(std::move(face));
    }
  }
  // Texture coordinates and normals may follow the faces; check them at the end.
  for (size_t f = 0; f < m.faces.size(); ++f)
    for (const Corner& c : m.faces[f])
      if (c.t > m.texcoords.size() || c.n > m.normals.size())
        problem(0, "face " + std::to_string(f + 1) + " names a texture coordinate or normal that does not exist");
  return m;
}

// One line of the giraffe's label file: "x y z/x y z@text/text/...@".
struct LabelLine {
  int line = 0;
  glm::vec3 start{0.0f}, stop{0.0f};
  std::vector<std::string> texts;  // index = cue
};

// "x y z" with single blanks, nothing before or after.
inline bool ParsePoint(std::string_view s, glm::vec3& out) {
  std::vector<std::string_view> f = Utils::SplitAtEachSpace(s);
  if (f.size() != 3) return false;
  for (int k = 0; k < 3; ++k) {
    std::optional<float> v = Detail::IsPlainNumber(f[k]) ? Utils::ParseFloat(f[k]) : std::nullopt;
    if (!v) return false;
    out[k] = *v;
  }
  return true;
}

inline std::vector<LabelLine> ReadLabels(const std::string& path, std::vector<std::string>& problems) {
  std::vector<LabelLine> labels;
  std::optional<std::vector<std::string>> lines = Utils::ReadLines(path);
  if (!lines) {
    problems.push_back(path + ": cannot be read");
    return labels;
  }
  for (size_t i = 0; i < lines->size(); ++i) {
    const std::string_view line = (*lines)[i];
    if (line.empty() || line.front() == '#') continue;
    LabelLine label;
    label.line = static_cast<int>(i + 1);
    const size_t at1 = line.find('@');
    const size_t at2 = at1 == std::string_view::npos ? at1 : line.find('@', at1 + 1);
    const std::string_view points = line.substr(0, at1);
    const size_t slash = points.find('/');
    if (at1 == std::string_view::npos || slash == std::string_view::npos ||
        !ParsePoint(points.substr(0, slash), label.start) || !ParsePoint(points.substr(slash + 1), label.stop)) {
      problems.push_back(path + ":" + std::to_string(label.line) + ": expected \"x y z/x y z@texts\"");
      continue;
    }
    std::string_view texts = line.substr(at1 + 1, at2 == std::string_view::npos ? at2 : at2 - at1 - 1);
    for (size_t from = 0;;) {
      const size_t to = texts.find('/', from);
      label.texts.emplace_back(texts.substr(from, to == std::string_view::npos ? to : to - from));
      if (to == std::string_view::npos) break;
      from = to + 1;
    }
    labels.push_back(std::move(label));
  }
  return labels;
}

}  // namespace MeshTest
