// The --record-marks file: Space adds a time mark to the timeline's mark
// recorder; when the show ends every mark is written in the time-mark format,
// through a temporary that replaces the file only once it is complete (the
// file is often the show's own time-mark file).
#pragma once

#include <string>

#include "platform/PartFile.h"
#include "show/Output.h"

namespace StarterKit {

class MarksOutput final : public Output {
 public:
  // Opens the temporary at once (throws std::runtime_error with a one-line reason).
  explicit MarksOutput(const std::string& path);

  void Begin(const Start& start) override { marks = start.marks; }
  void TakeMark() override;
  bool Finish() override;
  void Abandon() override { file.Discard(); }

 private:
  Platform::PartFile file;
  SynchCapture* marks = nullptr;
};

}  // namespace StarterKit
