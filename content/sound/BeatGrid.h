// Where the music's beats fall. The show's beat windows count 416 ms to the
// beat (not 60000 / 144), so at 44.1 kHz one beat is 18345.6 samples. Each
// position is rounded on its own from the start of the file, never built by
// adding rounded steps, so the grid cannot drift however long the track runs.
#pragma once

#include <cstdint>

#include "stage/ActorTimer.h"

namespace Music {

constexpr int sample_rate = 44100;
constexpr int ms_per_beat = ActorTimer::beat_period_ms;
constexpr int beats_per_bar = 4;
constexpr int ms_per_bar = ms_per_beat * beats_per_bar;

// Musical positions are counted in ticks, 24 to the beat, so that 16ths (6),
// 32nds (3) and eighth-note triplets (8) are whole numbers.
using Tick = std::int64_t;
using Sample = std::int64_t;
constexpr Tick ticks_per_beat = 24;
constexpr Tick ticks_per_8th = ticks_per_beat / 2;
constexpr Tick ticks_per_16th = ticks_per_beat / 4;
constexpr Tick ticks_per_bar = ticks_per_beat * beats_per_bar;

constexpr Tick Beats(std::int64_t k) { return k * ticks_per_beat; }
constexpr Tick Bars(std::int64_t k) { return k * ticks_per_bar; }
constexpr Tick Sixteenths(std::int64_t k) { return k * ticks_per_16th; }

// The first sample at or after a position: round(tick / 24 * 0.416 s * 44100 Hz),
// in integers so that no floating-point error creeps in (ties cannot occur).
constexpr Sample SampleAt(Tick tick) {
  const std::int64_t num = tick * ms_per_beat * sample_rate;
  const std::int64_t den = std::int64_t{1000} * ticks_per_beat;
  return (2 * num + den) / (2 * den);
}

constexpr double seconds_per_tick = ms_per_beat / 1000.0 / ticks_per_beat;

static_assert(SampleAt(Beats(1)) == 18346, "one beat is 18345.6 samples");
static_assert(SampleAt(Beats(5)) == 91728, "five beats are exactly 91728 samples");
static_assert(SampleAt(Beats(1) + ticks_per_8th) == 27518, "the 'and' after beat 1 lies at 624 ms");

}  // namespace Music
