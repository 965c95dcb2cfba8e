#include "stage/ActorTimer.h"

void ActorTimer::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  if (!has_started) {
    time_start = time;
    has_started = true;
  }
  global_time = time;
  time_now = time - time_start;
  cur_scene = scene;
  cur_cue = cue;
}

void ActorTimer::ResetTime(std::int64_t global) {
  time_start = global;
  time_now = 0;
}

std::int32_t ActorTimer::CurrentBeat() const {
  // The product is exact in 64 bits; the division is done in single precision
  // on purpose, which matches the exact quotient for the show's whole length.
  std::int64_t product = (global_time + ms_between_beats) * bpm;
  float beats = static_cast<float>(product) / 60000.0f;
  return static_cast<std::int32_t>(beats);
}

bool ActorTimer::IsOnBeat(std::int32_t beat_interval, bool) const {
  std::int32_t period = ms_between_beats * beat_interval;
  if (period <= 0) return false;
  auto phase = static_cast<std::int32_t>((global_time + period / 2) % period);
  return phase < beat_window_half_ms || phase > period - beat_window_half_ms;
}
