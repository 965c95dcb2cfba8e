/*
 * Keeps one row per frame in memory, each with a steady-clock time in ms, and writes them all as
 * CSV when the show ends. The file is opened in the constructor, so an unwritable path throws
 * before loading.
 */
#include "show/StatsOutput.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace StarterKit {

StatsOutput::StatsOutput(const std::string& path) : file(path) {
  if (!file.Ok()) throw std::runtime_error(path + ": cannot write the statistics: " + file.Error());
}

bool StatsOutput::TakeFrame(const FrameStats::Row& row, int, int) {
  const double now_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  rows.Add(row, now_ms);
  return true;
}

bool StatsOutput::Finish() {
  const std::string text = rows.Csv();
  // The statistics count as written only when Write and Commit both succeed. Otherwise the error
  // is printed with the target's name.
  if (file.Write(text.data(), text.size()) && file.Commit()) return true;
  std::fprintf(stderr, "%s: cannot write the statistics: %s\n", file.Target().c_str(), file.Error().c_str());
  return false;
}

}  // namespace StarterKit
