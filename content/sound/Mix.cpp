#include "content/sound/Mix.h"

#include <FreeVerb.h>

#include <algorithm>
#include <cmath>

namespace Music {

namespace {

// The echo repeats a dotted eighth later, alternating sides.
constexpr Tick echo_ticks = Sixteenths(3);
constexpr float echo_feedback = 0.38f;
constexpr float echo_return = 0.55f;
constexpr float reverb_return = 0.9f;
// The duck's shape: a 2 ms fall just before the kick, then an exponential return.
constexpr float duck_fall_seconds = 0.002f;
constexpr float duck_return_seconds = 0.075f;
constexpr float duck_span_seconds = 0.40f;
// The limiter: how early it starts to turn down before a peak, and how
// quickly it lets go afterwards.
constexpr float limiter_attack_seconds = 0.003f;
constexpr float limiter_release_seconds = 0.12f;
// The loudest 0.1 % of samples are tamed by the limiter; the rest pass untouched.
constexpr double limited_fraction = 0.001;

}  // namespace

Mix::Mix(Sample length)
    : left(length, 0.0f), right(length, 0.0f), reverb_send(length, 0.0f), echo_send(length, 0.0f), duck(length, 1.0f) {}

void Mix::DuckUnder(Sample at, float depth) {
  const Sample fall = static_cast<Sample>(duck_fall_seconds * sample_rate);
  const Sample span = static_cast<Sample>(duck_span_seconds * sample_rate);
  const float step = DecayPerSample(duck_return_seconds);
  for (Sample i = std::max<Sample>(0, at - fall); i < at && i < Length(); ++i) {
    const float g = 1.0f - depth * static_cast<float>(i - (at - fall)) / static_cast<float>(fall);
    duck[i] = std::min(duck[i], g);
  }
  float pull = depth;
  for (Sample i = std::max<Sample>(0, at); i < at + span && i < Length(); ++i) {
    duck[i] = std::min(duck[i], 1.0f - pull);
    pull *= step;
  }
}

void Mix::AddReverb() {
  stk::FreeVerb reverb;
  reverb.setEffectMix(1.0);  // wet only: the dry sound is already in the sum
  reverb.setRoomSize(0.82);
  reverb.setDamping(0.45);
  reverb.setWidth(1.0);
  for (Sample i = 0; i < Length(); ++i) {
    reverb.tick(reverb_send[i], 0.0);
    left[i] += reverb_return * static_cast<float>(reverb.lastOut(0));
    right[i] += reverb_return * static_cast<float>(reverb.lastOut(1));
  }
}

void Mix::AddEcho() {
  const Sample delay = SampleAt(echo_ticks);
  std::vector<float> line_l(delay, 0.0f), line_r(delay, 0.0f);
  Svf tone_l, tone_r;  // each repeat a little darker
  tone_l.Set(3500.0f, 0.0f);
  tone_r.Set(3500.0f, 0.0f);
  for (Sample i = 0; i < Length(); ++i) {
    const Sample k = i % delay;
    const float out_l = line_l[k], out_r = line_r[k];
    // The send enters on the left; each side feeds the other, so repeats ping-pong.
    line_l[k] = tone_l.Tick(echo_send[i] + echo_feedback * out_r).low;
    line_r[k] = tone_r.Tick(echo_feedback * out_l).low;
    left[i] += echo_return * out_l;
    right[i] += echo_return * out_r;
  }
}

void Mix::Limit(float ceiling) {
  const Sample n = Length();
  if (n == 0) return;
  // Turn the whole mix up so that only the very loudest peaks need limiting.
  std::vector<float> peaks(n);
  for (Sample i = 0; i < n; ++i) peaks[i] = std::max(std::fabs(left[i]), std::fabs(right[i]));
  std::vector<float> sorted = peaks;
  const Sample rank = n - 1 - static_cast<Sample>(limited_fraction * static_cast<double>(n));
  std::nth_element(sorted.begin(), sorted.begin() + rank, sorted.end());
  const float loud = sorted[rank];
  if (loud <= 0.0f) return;
  const float makeup = ceiling / loud;

  // The gain each sample needs, released slowly forwards, then ramped in
  // ahead of each peak by walking backwards, so no peak is ever clipped.
  std::vector<float> gain(n);
  const float release = 1.0f - DecayPerSample(limiter_release_seconds);
  float g = 1.0f;
  for (Sample i = 0; i < n; ++i) {
    const float need = std::min(1.0f, ceiling / std::max(peaks[i] * makeup, 1e-9f));
    g = std::min(need, g + (1.0f - g) * release);
    gain[i] = g;
  }
  const float attack_step = 1.0f / (limiter_attack_seconds * sample_rate);
  for (Sample i = n - 2; i >= 0; --i) gain[i] = std::min(gain[i], gain[i + 1] + attack_step);
  for (Sample i = 0; i < n; ++i) {
    left[i] = std::clamp(left[i] * makeup * gain[i], -ceiling, ceiling);
    right[i] = std::clamp(right[i] * makeup * gain[i], -ceiling, ceiling);
  }
}

void Mix::Master(float ceiling) {
  AddEcho();
  AddReverb();
  // Nothing below 25 Hz: it only costs loudness.
  Svf rumble_l, rumble_r;
  rumble_l.Set(25.0f, 0.0f);
  rumble_r.Set(25.0f, 0.0f);
  for (Sample i = 0; i < Length(); ++i) {
    left[i] = rumble_l.Tick(left[i]).high;
    right[i] = rumble_r.Tick(right[i]).high;
  }
  Limit(ceiling);
}

}  // namespace Music
