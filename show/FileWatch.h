// Tells which of a few files were saved, by looking at them (size, times,
// inode) whenever asked: editors save by rename, by truncate and write, or
// several times in a row, and each of those shows as a change. A change is
// told once the file has stayed as it is for a settling time, so a save in
// several writes is read once, whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace StarterKit {

class FileWatch {
 public:
  FileWatch(std::vector<std::string> paths, double settle_ms);

  // The files saved since they were last told, settled by now_ms (any
  // steady millisecond clock), each once.
  std::vector<std::string> Poll(double now_ms);

 private:
  struct Look {
    bool exists = false;
    std::int64_t size = 0, modified_ns = 0, changed_ns = 0;
    std::uint64_t inode = 0;
    bool operator==(const Look&) const = default;
  };
  struct Watched {
    std::string path;
    Look told;              // as it was when last told (or at the start)
    Look pending;           // as it was when last seen changed
    double pending_since = -1;  // -1: nothing pending
  };
  static Look LookAt(const std::string& path);

  std::vector<Watched> files;
  double settle_ms;
};

}  // namespace StarterKit
