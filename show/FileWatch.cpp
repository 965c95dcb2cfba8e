/*
 * Reports the watched files whose stat snapshot has moved away from the last one reported and then
 * held still for settle_ms. The constructor stores each path's starting snapshot. Each Poll
 * re-reads every path, restarts a path's settle timer whenever its snapshot moves again, and
 * reports the path once that timer has run out.
 */
#include "show/FileWatch.h"

#include <sys/stat.h>

#include <utility>

namespace StarterKit {

FileWatch::FileWatch(std::vector<std::string> paths, double settle) : settle_ms(settle) {
  for (auto& path : paths) {
    Watched w;
    w.told = LookAt(path);
    w.path = std::move(path);
    files.push_back(std::move(w));
  }
}

FileWatch::Look FileWatch::LookAt(const std::string& path) {
  struct stat st {};
  Look look;
  // A missing or unreadable file gives the default Look, so both deletion and re-creation count as
  // changes.
  if (::stat(path.c_str(), &st) != 0) return look;
  look.exists = true;
  look.size = static_cast<std::int64_t>(st.st_size);
  look.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  look.changed_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  look.inode = static_cast<std::uint64_t>(st.st_ino);
  return look;
}

std::vector<std::string> FileWatch::Poll(double now_ms) {
  std::vector<std::string> saved;
  for (Watched& w : files) {
    const Look now = LookAt(w.path);
    if (now == w.told) {
      w.pending_since = -1;  // changed and changed back: nothing to read
      continue;
    }
    if (w.pending_since < 0 || !(now == w.pending)) {
      w.pending = now;  // still being written: wait for it to settle
      w.pending_since = now_ms;
    }
    // With settle_ms 200, a change first seen at 1000 is reported by the first poll at or after
    // 1200, provided the file did not change again in between.
    if (now_ms - w.pending_since >= settle_ms) {
      w.told = now;
      w.pending_since = -1;
      saved.push_back(w.path);
    }
  }
  return saved;
}

}  // namespace StarterKit
