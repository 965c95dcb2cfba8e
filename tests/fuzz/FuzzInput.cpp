/*
 * Each call rebuilds the carried-file list, with the given files first and the input last, ends it
 * with a null pointer and registers it; static vectors keep the entries alive after returning.
 */
#include "FuzzInput.h"

#include <vector>

namespace Fuzz {

void CarryInput(const std::uint8_t* data, std::size_t size, std::initializer_list<Platform::BundledFile> beside) {
  static std::vector<Platform::BundledFile> files;
  static std::vector<const Platform::BundledFile*> list;
  files.assign(beside.begin(), beside.end());
  files.push_back({input_name, data, static_cast<std::uint32_t>(size)});
  list.clear();
  for (const Platform::BundledFile& f : files) list.push_back(&f);
  list.push_back(nullptr);
  Platform::RegisterBundledFiles(list.data(), false);
}

}  // namespace Fuzz
