// The --stats file: one CSV row per frame, written when the show ends.
#pragma once

#include <fstream>
#include <string>

#include "show/FrameStats.h"
#include "show/Output.h"

namespace StarterKit {

class StatsOutput final : public Output {
 public:
  // Opens the file at once (throws std::runtime_error with a one-line reason).
  explicit StatsOutput(const std::string& path);

  bool MeasuresFrames() const override { return true; }
  bool TakeFrame(const FrameStats::Row& row, int width, int height) override;
  bool Finish() override;

 private:
  std::string path;
  std::ofstream out;
  FrameStats rows{true};
};

}  // namespace StarterKit
