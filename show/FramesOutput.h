// The frames of a capture run as numbered PNG files in a folder
// ("frame_000042.png" for update 42), every N-th update's only if asked.
#pragma once

#include <string>

#include "show/FrameWriter.h"
#include "show/Output.h"

namespace StarterKit {

class FramesOutput final : public Output {
 public:
  FramesOutput(const std::string& folder, int every);

  bool TakeFrame(const FrameStats::Row& row, int width, int height) override;
  bool Finish() override { return writer.Finish(); }  // every frame read reaches the disk

 private:
  FrameWriter writer;
  int every;
};

}  // namespace StarterKit
