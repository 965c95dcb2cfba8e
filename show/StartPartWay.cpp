#include "show/StartPartWay.h"

#include <utility>

#include "show/Synch.h"

namespace StarterKit {

StartPartWay::StartPartWay(Steps s, Platform::ManualClock& c, double ups)
    : steps(std::move(s)), clock(c), updates_per_second(ups) {}

void StartPartWay::SkipTo(std::int64_t start_ms) {
  is_skipping = true;
  bool skipped = false;
  while (steps.is_running() && Synch::UpdateTime(steps.next_update(), updates_per_second) < start_ms) {
    steps.update_unseen();
    skipped = true;
  }
  // The frame before the start, unseen: the first one drawn follows it.
  if (skipped && steps.is_running()) steps.draw_unseen();
  is_skipping = false;
  clock.Set(start_ms);
}

void StartPartWay::SceneEnds() {
  if (is_skipping) steps.draw_unseen();
}

}  // namespace StarterKit
