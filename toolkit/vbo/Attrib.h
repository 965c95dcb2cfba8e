// One attribute slot of a vertex layout: its float count and the name under
// which a shader program declares it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace VBO {

class Attrib {
 public:
  Attrib(std::int32_t location, std::string name, std::int32_t dim)
      : location(location), name(std::move(name)), dim(dim) {}

  std::int32_t Dim() const { return dim; }
  // The generic attribute index; 0 until a program is asked for it.
  std::int32_t Location() const { return location; }
  void SetLocation(std::int32_t value) { location = value; }
  const std::string& Name() const { return name; }

 private:
  std::int32_t location;
  std::string name;
  std::int32_t dim;
};

}  // namespace VBO
