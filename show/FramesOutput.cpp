/*
 * Hands the frames of updates divisible by every to a PNG FrameWriter; other updates are skipped
 * and return true.
 */
#include "show/FramesOutput.h"

namespace StarterKit {

FramesOutput::FramesOutput(const std::string& folder, int every_n) : writer(folder), every(every_n) {}

bool FramesOutput::TakeFrame(const FrameStats::Row& row, int width, int height) {
  if (row.update % every != 0) return true;
  return writer.Write(row.update, width, height);
}

}  // namespace StarterKit
