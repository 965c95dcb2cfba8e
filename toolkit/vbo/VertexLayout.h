// The attributes a vertex carries, as a table of slots: position, normal,
// colour, texture coordinate, then any number of extras. A slot's number is
// fixed by its kind, so the order in a layout string does not matter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/vbo/Attrib.h"

namespace VBO {

class VertexLayout {
 public:
  // Also the slot numbers; the k-th extra sits in slot OTHER + k.
  enum AttribType : std::int32_t { POSITION = 0, NORMAL = 1, COLOR = 2, TEXCOORD = 3, OTHER = 4 };

  // The names a shader program declares the attributes under; every extra
  // shares one name.
  static inline const std::string position_name = "vPosition";
  static inline const std::string normal_name = "vNormal";
  static inline const std::string color_name = "vColor";
  static inline const std::string texcoord_name = "vTexCoord";
  static inline const std::string other_name = "vAttr";

  // A slot for each of v, n, c, t that is greater than 0, and one for every
  // entry of extras whatever its value.
  VertexLayout(std::int32_t v, std::int32_t n, std::int32_t c, std::int32_t t,
               const std::vector<std::int32_t>& extras = {});

  // 5 + number of extras: the last slot is always empty, which ends every
  // scan over the extras.
  std::int32_t GetNumPossibleAttribs() const { return static_cast<std::int32_t>(attribs.size()); }
  // The slot's attribute, or null for an empty slot or one past the table.
  const Attrib* GetAttrib(std::int32_t pos) const;
  Attrib* GetAttrib(std::int32_t pos);
  std::int32_t GetNumAttribs() const;
  // -1 for an empty slot; num counts the extras and is 0 for the other kinds.
  std::int32_t GetDim(AttribType type, std::int32_t num) const { return GetDim(type + num); }
  std::int32_t GetDim(std::int32_t i) const;
  // Floats per vertex.
  std::int32_t GetSumDim() const;
  std::int32_t GetLocation(AttribType type, std::int32_t num) const;
  bool IsUsed(AttribType type, std::int32_t num) const { return IsUsed(type + num); }
  bool IsUsed(std::int32_t index) const { return GetAttrib(index) != nullptr; }
  // Floats before the attribute within one vertex; in a planar array its
  // block starts at GetOffset x vertex count.
  std::int32_t GetOffset(AttribType type, std::int32_t num) const;

 private:
  std::vector<std::optional<Attrib>> attribs;
};

}  // namespace VBO
