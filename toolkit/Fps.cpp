/*
 * Turns the frame count into a per-second figure once more than a second has passed.
 */
#include "toolkit/Fps.h"

namespace Utils {

std::int32_t Fps::CalculateFps() {
  const std::int64_t e = stopwatch.ElapsedMilliseconds();
  if (e - timelast <= 1000) return lastfps;
  const float seconds = static_cast<float>(e - timelast) / 1000.0f;
  // 130 frames over 1300 ms give 130 / 1.3 = 100.
  const auto result = static_cast<std::int32_t>(static_cast<float>(fpscount) / seconds);
  fpscount = 0;
  lastfps = result;
  timelast = e;
  return result;
}

}  // namespace Utils
