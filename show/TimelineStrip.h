// What --live draws over the picture for the show's makers: the F2 timeline
// strip along the bottom (each scene entry as a span with its name and cue,
// the time marks as ticks, where the show is, its time and beat), and the
// messages of saved files that did not read cleanly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "show/SynchPoint.h"
#include "show/SynchTime.h"

namespace StarterKit {

struct TimelineView {
  const SynchTimes& marks;
  const std::vector<std::shared_ptr<SynchPoint>>& entries;  // in show order
  std::int64_t show_ms = 0;
  std::optional<std::int64_t> end_ms;  // the stop; else the last mark closes the strip
  std::string scene;
  std::int32_t cue = 0;
  bool paused = false;
};

void DrawTimelineStrip(const TimelineView& view, int window_width, int window_height);
// One line each, top left, on a dark red panel; nothing when there are none.
void DrawMessages(const std::vector<std::string>& messages, int window_width, int window_height);

}  // namespace StarterKit
