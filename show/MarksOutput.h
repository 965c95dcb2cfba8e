// The --record-marks file: Space adds a time mark to the timeline's mark
// recorder; when the show ends every mark is written in the time-mark format.
#pragma once

#include <string>

#include "show/Output.h"

namespace StarterKit {

class MarksOutput final : public Output {
 public:
  explicit MarksOutput(std::string path) : path(std::move(path)) {}

  void Begin(const Start& start) override { marks = start.marks; }
  void TakeMark() override;
  bool Finish() override;

 private:
  std::string path;
  SynchCapture* marks = nullptr;
};

}  // namespace StarterKit
