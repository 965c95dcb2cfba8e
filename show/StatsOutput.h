// The --stats file: one CSV row per frame, written when the show ends.
#pragma once

#include <string>

#include "platform/PartFile.h"
#include "show/FrameStats.h"
#include "show/Output.h"

namespace StarterKit {

class StatsOutput final : public Output {
 public:
  // Opens its temporary at once (throws std::runtime_error with a one-line
  // reason); the file gets its name, replacing any old one, at Finish.
  explicit StatsOutput(const std::string& path);

  bool MeasuresFrames() const override { return true; }
  bool TakeFrame(const FrameStats::Row& row, int width, int height) override;
  bool Finish() override;
  void Abandon() override { file.Discard(); }

 private:
  Platform::PartFile file;
  FrameStats rows{true};
};

}  // namespace StarterKit
