#include "show/StatsOutput.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace StarterKit {

StatsOutput::StatsOutput(const std::string& p) : path(p) {
  out.open(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error(path + ": cannot write the statistics: " + std::strerror(errno));
}

bool StatsOutput::TakeFrame(const FrameStats::Row& row, int, int) {
  const double now_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  rows.Add(row, now_ms);
  return true;
}

bool StatsOutput::Finish() {
  if (!out.is_open()) return true;  // finished already
  out << rows.Csv();
  out.close();
  if (out) return true;
  std::fprintf(stderr, "%s: cannot write the statistics\n", path.c_str());
  return false;
}

}  // namespace StarterKit
