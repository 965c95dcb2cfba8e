/*
 * Builds the slot table from per-kind dimensions and answers lookups on it: each query goes
 * through GetAttrib's bounds check, and offsets and the per-vertex float total are sums of the
 * dimensions of filled slots.
 */
#include "toolkit/vbo/VertexLayout.h"

#include <algorithm>

namespace VBO {

VertexLayout::VertexLayout(std::int32_t v, std::int32_t n, std::int32_t c, std::int32_t t,
                           const std::vector<std::int32_t>& extras)
    : attribs(OTHER + extras.size() + 1) {
  auto fill = [this](AttribType type, const std::string& name, std::int32_t dim) {
    if (dim > 0) attribs[type].emplace(0, name, dim);
  };
  fill(POSITION, position_name, v);
  fill(NORMAL, normal_name, n);
  fill(COLOR, color_name, c);
  fill(TEXCOORD, texcoord_name, t);
  for (size_t k = 0; k < extras.size(); ++k) attribs[OTHER + k].emplace(0, other_name, extras[k]);
}

const Attrib* VertexLayout::GetAttrib(std::int32_t pos) const {
  if (pos < 0 || pos >= GetNumPossibleAttribs() || !attribs[pos]) return nullptr;
  return &*attribs[pos];
}

Attrib* VertexLayout::GetAttrib(std::int32_t pos) {
  return const_cast<Attrib*>(static_cast<const VertexLayout*>(this)->GetAttrib(pos));
}

std::int32_t VertexLayout::GetNumAttribs() const {
  return static_cast<std::int32_t>(
      std::count_if(attribs.begin(), attribs.end(), [](auto& a) { return a.has_value(); }));
}

std::int32_t VertexLayout::GetDim(std::int32_t i) const {
  const Attrib* a = GetAttrib(i);
  return a ? a->Dim() : -1;
}

std::int32_t VertexLayout::GetSumDim() const {
  std::int32_t sum = 0;
  for (const auto& a : attribs)
    if (a) sum += a->Dim();
  return sum;
}

std::int32_t VertexLayout::GetLocation(AttribType type, std::int32_t num) const {
  const Attrib* a = GetAttrib(type + num);
  return a ? a->Location() : -1;
}

std::int32_t VertexLayout::GetOffset(AttribType type, std::int32_t num) const {
  // Non-OTHER kinds ignore num; a slot past the table clamps to its size, giving the whole vertex
  // width.
  const std::int32_t slot =
      std::min(type == OTHER ? OTHER + num : static_cast<std::int32_t>(type), GetNumPossibleAttribs());
  std::int32_t offset = 0;
  // Empty slots add nothing: in V3N3T2, TEXCOORD's offset is 3 + 3 = 6, so with 100 vertices its
  // planar block starts at float 600.
  for (std::int32_t i = 0; i < slot; ++i)
    if (attribs[i]) offset += attribs[i]->Dim();
  return offset;
}

}  // namespace VBO
