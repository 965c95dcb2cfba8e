// Small signal-processing pieces the instruments share: a resonant filter
// that may be swept per sample, a seeded noise source, equal-power panning
// and note numbers. Everything is deterministic: no clock, no global state.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "content/sound/BeatGrid.h"

namespace Music {

constexpr float pi = std::numbers::pi_v<float>;

// Frequency of a MIDI note number (69 = A4 = 440 Hz); fractions bend the pitch.
inline float NoteHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// Zero-delay state-variable filter (trapezoidal integration): stays stable
// while its cutoff moves every sample, which the bass and pad sweeps need.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };

  // resonance 0 (none) to just below 1 (self-oscillation).
  void Set(float cutoff_hz, float resonance) {
    const float fc = std::fmin(std::fmax(cutoff_hz, 10.0f), 0.45f * sample_rate);
    const float g = std::tan(pi * fc / sample_rate);
    k = 2.0f - 2.0f * std::fmin(resonance, 0.98f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }

  Out Tick(float in) {
    const float v3 = in - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    return {v2, v1, in - k * v1 - v2};
  }

 private:
  float k = 2.0f, a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
  float ic1 = 0.0f, ic2 = 0.0f;
};

// White noise from a fixed seed (xorshift32): the same hiss on every build.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  // Uniform in [-1, 1).
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
  }

 private:
  std::uint32_t state;
};

// Equal-power gains for pan -1 (left) .. 0 (centre) .. 1 (right).
struct PanGains {
  float left, right;
};
inline PanGains Pan(float pan) {
  const float angle = (pan + 1.0f) * pi / 4.0f;
  return {std::cos(angle), std::sin(angle)};
}

// exp(-t / tau) per sample: multiply an envelope by this every sample.
inline float DecayPerSample(float tau_seconds) { return std::exp(-1.0f / (tau_seconds * sample_rate)); }

}  // namespace Music
