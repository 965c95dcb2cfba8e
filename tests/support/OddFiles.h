// Paths that lead to what the show must not read as a file: a folder, a named
// pipe, a socket, a device, a file far too large, a file whose read fails.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

struct OddFile {
  const char* what;
  // Makes it at path (whose folder exists).
  void (*make)(const std::filesystem::path& path);
  std::string reason;  // what the readers say after "cannot be read: "
};

// One of each kind.
std::vector<OddFile> OddFiles();

}  // namespace TestSupport
