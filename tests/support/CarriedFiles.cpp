/*
 * Carries named in-memory files through the platform's bundled-file registry for as long as the
 * object lives, and gives a scratch working directory. The constructor copies the bytes into a map
 * and builds BundledFile records pointing into those strings. It then registers a null-terminated
 * list of pointers to the records; the destructor registers an empty list.
 */
#include "support/CarriedFiles.h"

#include <unistd.h>

#include <fstream>
#include <random>

namespace TestSupport {

namespace fs = std::filesystem;

CarriedFiles::CarriedFiles(std::initializer_list<std::pair<const std::string, std::string>> files_, bool verbose)
    : contents(files_) {
  // The records hold pointers into the map's strings, so contents must stay unchanged while they
  // are registered. Iterating the map lists the files sorted by name.
  for (const auto& [name, bytes] : contents)
    files.push_back({name.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<std::uint32_t>(bytes.size())});
  for (const Platform::BundledFile& f : files) list.push_back(&f);
  // The registry's list ends at the first null pointer.
  list.push_back(nullptr);
  Platform::RegisterBundledFiles(list.data(), verbose);
}

CarriedFiles::~CarriedFiles() {
  // Registering a list holding only the terminator leaves nothing carried.
  const Platform::BundledFile* const none[] = {nullptr};
  Platform::RegisterBundledFiles(none, false);
}

InEmptyFolder::InEmptyFolder() : old_dir(fs::current_path()) {
  std::random_device rd;
  // The process id plus a random number keeps concurrent test runs out of each other's folders.
  path = fs::temp_directory_path() / ("kettle_empty_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
  fs::create_directories(path);
  fs::current_path(path);
}

InEmptyFolder::~InEmptyFolder() {
  std::error_code ec;
  // The error_code overloads keep the destructor from throwing if the old folder or the scratch
  // folder has gone.
  fs::current_path(old_dir, ec);
  fs::remove_all(path, ec);
}

void InEmptyFolder::Write(const std::string& name, const std::string& bytes) const {
  fs::create_directories((path / name).parent_path());
  std::ofstream(path / name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace TestSupport
