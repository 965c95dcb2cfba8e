// A frame-rate counter: count rendered frames, and at most once a second turn
// the count into frames per second.
#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace Utils {

class Fps {
 public:
  // The stopwatch runs on clock (the steady clock unless a test hands in its own).
  explicit Fps(const Platform::Clock& clock = Platform::SteadyClock::Instance()) : stopwatch(clock) {}

  void Start() { stopwatch.Start(); }
  void FrameRendered() { ++fpscount; }
  std::int32_t GetFps() const { return lastfps; }
  // A new figure once more than 1000 ms have passed since the last one;
  // until then the last figure, while frames keep counting.
  std::int32_t CalculateFps();

 private:
  Platform::Stopwatch stopwatch;
  std::int32_t fpscount = 0;
  std::int64_t timelast = 0;
  std::int32_t lastfps = 0;
};

}  // namespace Utils
