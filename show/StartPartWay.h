// Reaching a moment of the show from its beginning, unseen: every update up to
// the moment runs on the virtual clock, because the effects integrate per
// update and only a run from the beginning gives them the state they have
// there. Only the last frame of each scene passed and the frame before the
// moment are drawn (unseen): a scene's drawing leaves GL state behind that
// later scenes are drawn with, and the audience sees them drawn with it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Clock.h"

namespace StarterKit {

class StartPartWay {
 public:
  // What a start needs of the show, named by what each step serves.
  struct Steps {
    std::function<bool()> is_running;                // false once the show ended on the way
    std::function<std::int64_t()> next_update;       // the index of the update the loop runs next
    std::function<void()> update_unseen;             // runs that update, with no render
    std::function<void()> draw_unseen;               // draws the current frame, never shown
  };

  StartPartWay(Steps steps, Platform::ManualClock& clock, double updates_per_second);

  // Runs the updates before start_ms, then sets the clock to start_ms. With
  // nothing to run (a start at 0) nothing is drawn either.
  void SkipTo(std::int64_t start_ms);
  // True while SkipTo runs: the updates then read the virtual clock.
  bool IsSkipping() const { return is_skipping; }
  // The show's update says when the current scene gives way to another one:
  // while skipping, the scene that ends is drawn once as the show drew it last.
  void SceneEnds();

 private:
  Steps steps;
  Platform::ManualClock& clock;
  double updates_per_second;
  bool is_skipping = false;
};

}  // namespace StarterKit
