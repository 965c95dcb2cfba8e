// Writing pictures to disk (PNG through SDL2_image).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// rgba: width x height pixels, 4 bytes each (red, green, blue, alpha), top row
// first. Returns false when the file cannot be written.
bool SavePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace Platform
