/*
 * Synthesises each note sample by sample and adds it into the shared Mix, starting at the sample
 * that SampleAt gives for its Tick. The anonymous-namespace helpers supply envelopes (Gate,
 * TailFade, HeldNote), tone sources (ColouredNoise, Metal, SawStack) and unit conversions. Every
 * Band method builds its own oscillators and filters, so notes share only the mix and the member
 * noise generator. That generator advances with every noisy note, so changing the order of calls
 * changes the hiss of later notes. Stereo effects draw the right channel from a second, separately
 * seeded Noise so the two sides differ.
 */
#include "content/sound/Band.h"

#include <BlitSaw.h>
#include <BlitSquare.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Music {

namespace {

constexpr float two_pi = 2.0f * pi;

// Truncates toward zero, so Seconds(0.006f) gives 264 samples, not 264.6.
Sample Seconds(float s) { return static_cast<Sample>(s * sample_rate); }
float TimeOf(Sample i) { return static_cast<float>(i) / sample_rate; }

// Linear rise over `attack`, full until `gate`, then a rounded fall over `release`.
float Gate(Sample i, Sample attack, Sample gate, Sample release) {
  // The attack ramps linearly from 0 at i = 0. Here gate counts samples from the note's start, not
  // from the end of the attack.
  if (i < attack) return static_cast<float>(i) / static_cast<float>(attack);
  if (i < gate) return 1.0f;
  // The release falls as a square: halfway through it, r = 0.5 gives a level of 0.25.
  const float r = 1.0f - static_cast<float>(i - gate) / static_cast<float>(release);
  return r > 0.0f ? r * r : 0.0f;
}

// Fades the last few milliseconds of a note of n samples so it never clicks off.
float TailFade(Sample i, Sample n) {
  const Sample fade = Seconds(0.006f);
  // The last 264 samples ramp down linearly, and the final sample gets 1/264.
  return i < n - fade ? 1.0f : static_cast<float>(n - i) / static_cast<float>(fade);
}

// Cutoff for a brightness of 0..1: 250 Hz to 7 kHz, even steps to the ear.
float CutoffFor(float brightness) { return 250.0f * std::pow(28.0f, std::clamp(brightness, 0.0f, 1.0f)); }

// 1200 cents to the octave, so Cents(7) is a ratio of about 1.00405.
float Cents(float c) { return std::exp2(c / 1200.0f); }

// Noise through a band-pass and a gentle top cut: the body of claps and snares.
class ColouredNoise {
 public:
  ColouredNoise(Noise& noise, float centre_hz, float resonance, float top_hz) : noise(noise) {
    band.Set(centre_hz, resonance);
    top.Set(top_hz, 0.0f);
  }
  // Noise passes through the band-pass output, then through the low-pass output of the second
  // filter, which is set with zero resonance.
  float Tick() { return top.Tick(band.Tick(noise.Next()).band).low; }

 private:
  Noise& noise;
  Svf band, top;
};

// A held note in samples: where it starts, when its gate closes, how it
// rises and falls, and how long it sounds in all.
struct HeldNote {
  // The gate length is the difference of two rounded grid positions, so the note ends exactly on
  // the grid. The total length adds the release, so the note rings past its gate.
  HeldNote(Tick at, Tick length, float attack_seconds, float release_seconds)
      : start(SampleAt(at)),
        gate(SampleAt(at + length) - start),
        attack(Seconds(attack_seconds)),
        release(Seconds(release_seconds)),
        length(gate + release) {}
  float Envelope(Sample i) const { return Gate(i, attack, gate, release); }
  Sample start, gate, attack, release, length;
};

// The metallic part of a hi-hat: six square waves at inharmonic pitches.
class Metal {
 public:
  float Tick() {
    static constexpr std::array<float, 6> hz = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    float sum = 0.0f;
    for (size_t k = 0; k < hz.size(); ++k) {
      // Each listed frequency is scaled by 3.1, giving pitches from about 636 Hz to 2480 Hz. The
      // phase wraps into [0, 1).
      phase[k] += hz[k] * 3.1f / sample_rate;
      phase[k] -= std::floor(phase[k]);
      sum += phase[k] < 0.5f ? 1.0f : -1.0f;
    }
    // Each square wave is ±1, so dividing by six keeps the sum within [-1, 1].
    return sum / 6.0f;
  }

 private:
  std::array<float, 6> phase{};
};

// Detuned saw stack for pads and stabs, spread across the stereo field.
struct SawStack {
  // Cents and pans are paired by index, because Tick reads gains[k] for saws[k]. The pans list
  // must be at least as long as the cents list.
  SawStack(float hz, std::initializer_list<float> cents, std::initializer_list<float> pans) {
    for (float c : cents) saws.emplace_back(hz * Cents(c));
    for (float p : pans) gains.push_back(Pan(p));
  }
  PanGains Tick() {
    PanGains out{0.0f, 0.0f};
    for (size_t k = 0; k < saws.size(); ++k) {
      const float v = static_cast<float>(saws[k].tick());
      out.left += v * gains[k].left;
      out.right += v * gains[k].right;
    }
    return out;
  }
  // One stack per note of a chord, summed.
  static PanGains Tick(std::vector<SawStack>& chord) {
    PanGains sum{0.0f, 0.0f};
    for (SawStack& stack : chord) {
      const PanGains s = stack.Tick();
      sum.left += s.left;
      sum.right += s.right;
    }
    return sum;
  }
  std::vector<stk::BlitSaw> saws;
  std::vector<PanGains> gains;
};

}  // namespace

// ---------------------------------------------------------------- drums

void Band::Kick(Tick at, float level) {
  static const Route route(0.0f, 0.02f, 0.0f, false);
  const Sample start = SampleAt(at), n = Seconds(0.40f);
  // tanh(1.6) divides out the saturation, so an input of 1 still peaks at 1.
  const float shape = std::tanh(1.6f);
  // The phase is accumulated rather than computed from t, because the frequency changes every
  // sample.
  double phase = 0.0;
  for (Sample i = 0; i < n; ++i) {
    const float t = TimeOf(i);
    // The pitch falls from 189 Hz at the strike toward 46 Hz, passing about 58.8 Hz at 0.1 s.
    const float hz = 46.0f + 125.0f * std::exp(-t / 0.028f) + 18.0f * std::exp(-t / 0.15f);
    phase += two_pi * hz / sample_rate;
    // The body holds full level for 30 ms and then decays.
    const float body = std::sin(static_cast<float>(phase)) * (t < 0.03f ? 1.0f : std::exp(-(t - 0.03f) / 0.13f));
    const float click = 0.35f * std::sin(two_pi * 1900.0f * t) * std::exp(-t / 0.0025f);
    mix.Add(start + i, level * TailFade(i, n) * std::tanh(1.6f * (body + click)) / shape, route);
  }
}

void Band::Clap(Tick at, float level) {
  static const Route route(0.0f, 0.25f, 0.0f, false);
  const Sample start = SampleAt(at), n = Seconds(0.32f);
  ColouredNoise hiss(noise, 1350.0f, 0.35f, 5000.0f);
  for (Sample i = 0; i < n; ++i) {
    const float t = TimeOf(i);
    // Three hands a few milliseconds apart, then the room.
    float env = t >= 0.02f ? 0.6f * std::exp(-(t - 0.02f) / 0.09f) : 0.0f;
    // Each hand is a 3.5 ms burst. Taking the maximum rather than the sum keeps overlapping bursts
    // and the room tail at or below 1.
    for (float hand : {0.0f, 0.009f, 0.018f})
      if (t >= hand) env = std::max(env, std::exp(-(t - hand) / 0.0035f));
    mix.Add(start + i, level * 2.5f * env * hiss.Tick() * TailFade(i, n), route);
  }
}

void Band::Snare(Tick at, float level) {
  static const Route route(0.0f, 0.2f, 0.0f, false);
  const Sample start = SampleAt(at), n = Seconds(0.25f);
  // A new filter pair is built per note, but it reads the Band's shared noise, so each snare
  // consumes that sequence.
  ColouredNoise snap(noise, 2200.0f, 0.2f, 6000.0f);
  for (Sample i = 0; i < n; ++i) {
    const float t = TimeOf(i);
    const float body = 0.7f * std::sin(two_pi * 185.0f * t) * std::exp(-t / 0.045f);
    const float rattle = 2.0f * snap.Tick() * std::exp(-t / 0.11f);
    mix.Add(start + i, level * (body + rattle) * TailFade(i, n), route);
  }
}

namespace {

// Shared by both hats: metal and hiss above 7 kHz, decaying with `tau`.
template <typename Out>
void Hat(Noise& noise, Sample n, float tau, Out out) {
  Metal metal;
  Svf hp1, hp2;
  hp1.Set(7000.0f, 0.1f);
  hp2.Set(7000.0f, 0.1f);
  // The envelope decays by repeated multiplication, avoiding an exp call per sample.
  const float decay = DecayPerSample(tau);
  float env = 1.0f;
  for (Sample i = 0; i < n; ++i) {
    // Two identical high-passes in series give a steeper slope below 7 kHz than one.
    const float v = hp2.Tick(hp1.Tick(0.6f * noise.Next() + 0.5f * metal.Tick()).high).high;
    out(i, v * env * TailFade(i, n));
    env *= decay;
  }
}

}  // namespace

void Band::OpenHat(Tick at, float level) {
  static const Route route(0.2f, 0.06f, 0.0f, false);
  const Sample start = SampleAt(at);
  // The lambda places each hat sample at the note's start and scales it by the level.
  Hat(noise, Seconds(0.30f), 0.075f, [&](Sample i, float v) { mix.Add(start + i, level * v, route); });
}

void Band::ClosedHat(Tick at, float level) {
  static const Route route(-0.25f, 0.03f, 0.0f, false);
  const Sample start = SampleAt(at);
  Hat(noise, Seconds(0.07f), 0.014f, [&](Sample i, float v) { mix.Add(start + i, level * v, route); });
}

// ---------------------------------------------------------------- basses

void Band::Bass(Tick at, Tick length, int note, float level, float brightness) {
  static const Route route(0.0f, 0.0f, 0.0f, true);
  const HeldNote held(at, length, 0.003f, 0.012f);
  const float hz = NoteHz(static_cast<float>(note));
  stk::BlitSaw saw(hz);
  Svf filter;
  double phase = 0.0;
  for (Sample i = 0; i < held.length; ++i) {
    // The cutoff is updated every 16 samples to save tan calls. It starts at four times its base
    // and settles: brightness 0.5 gives a base of 470 Hz that starts at 1880 Hz.
    if (i % 16 == 0) filter.Set((120.0f + 700.0f * brightness) * (1.0f + 3.0f * std::exp(-TimeOf(i) / 0.05f)), 0.25f);
    phase += two_pi * hz / sample_rate;
    // The saw and sine share the pitch, but the sine keeps its own phase accumulator.
    const float osc = 0.55f * static_cast<float>(saw.tick()) + 0.7f * std::sin(static_cast<float>(phase));
    mix.Add(held.start + i, level * filter.Tick(osc).low * held.Envelope(i), route);
  }
}

void Band::SubBass(Tick at, Tick length, int note, float level) {
  static const Route route(0.0f, 0.0f, 0.0f, true);
  const HeldNote held(at, length, 0.015f, 0.08f);
  const float hz = NoteHz(static_cast<float>(note));
  double phase = 0.0;
  for (Sample i = 0; i < held.length; ++i) {
    phase += two_pi * hz / sample_rate;
    const float p = static_cast<float>(phase);
    mix.Add(held.start + i, level * (std::sin(p) + 0.15f * std::sin(2.0f * p)) * held.Envelope(i), route);
  }
}

void Band::Acid(Tick at, Tick length, int note, float level, float brightness, bool accent) {
  static const Route route(0.0f, 0.0f, 0.08f, true);
  const HeldNote held(at, length, 0.002f, 0.010f);
  stk::BlitSaw saw(NoteHz(static_cast<float>(note)));
  Svf filter;
  // An accent gets a wider filter sweep, a slower fall and 30 % more gain.
  const float sweep = accent ? 2600.0f : 1100.0f, tau = accent ? 0.12f : 0.07f;
  const float gain = accent ? 1.3f : 1.0f;
  for (Sample i = 0; i < held.length; ++i) {
    // At brightness 0 the cutoff stays flat at 200 Hz with no sweep. The resonance of 0.82 gives
    // the squelch.
    if (i % 8 == 0) filter.Set(200.0f + 900.0f * brightness + sweep * brightness * std::exp(-TimeOf(i) / tau), 0.82f);
    // tanh tames the resonant peak before output.
    const float v = std::tanh(2.2f * filter.Tick(static_cast<float>(saw.tick())).low) * 0.6f;
    mix.Add(held.start + i, level * gain * v * held.Envelope(i), route);
  }
}

// ---------------------------------------------------------------- chords and melody

void Band::Pad(Tick at, Tick length, const Chord& notes, float level, float bright_from, float bright_to, float bend) {
  static const Route route(0.0f, 0.3f, 0.0f, true);
  // Held chords swell in and ring on; chopped ones (shorter than a beat) are hard-edged.
  const bool chopped = length < ticks_per_beat;
  const HeldNote held(at, length, chopped ? 0.002f : 0.15f, chopped ? 0.008f : 0.35f);
  std::vector<SawStack> voices;
  for (int note : notes)
    voices.emplace_back(NoteHz(static_cast<float>(note) + bend), std::initializer_list<float>{-13, -6, 0, 6, 14},
                        std::initializer_list<float>{-0.7f, -0.35f, 0.0f, 0.35f, 0.7f});
  Svf filter_l, filter_r;
  for (Sample i = 0; i < held.length; ++i) {
    if (i % 32 == 0) {
      // The brightness ramp reaches its target at the gate and holds it through the release.
      const float p = std::min(1.0f, static_cast<float>(i) / static_cast<float>(held.gate));
      const float cutoff = CutoffFor(bright_from + (bright_to - bright_from) * p);
      filter_l.Set(cutoff, 0.15f);
      filter_r.Set(cutoff, 0.15f);
    }
    const PanGains sum = SawStack::Tick(voices);
    const float env = level * held.Envelope(i);
    mix.AddStereo(held.start + i, env * filter_l.Tick(sum.left).low, env * filter_r.Tick(sum.right).low, route);
  }
}

void Band::Stab(Tick at, const Chord& notes, float level, float brightness) {
  static const Route route(0.0f, 0.2f, 0.12f, true);
  // A stab always lasts 0.35 s, since it takes no length.
  const Sample start = SampleAt(at), n = Seconds(0.35f);
  std::vector<SawStack> voices;
  for (int note : notes)
    voices.emplace_back(NoteHz(static_cast<float>(note)), std::initializer_list<float>{-8, 0, 8},
                        std::initializer_list<float>{-0.5f, 0.0f, 0.5f});
  Svf filter_l, filter_r;
  const float decay = DecayPerSample(0.11f);
  float env = 1.0f;
  for (Sample i = 0; i < n; ++i) {
    if (i % 16 == 0) {
      const float cutoff = 400.0f + 600.0f * brightness + 5000.0f * brightness * std::exp(-TimeOf(i) / 0.07f);
      filter_l.Set(cutoff, 0.2f);
      filter_r.Set(cutoff, 0.2f);
    }
    const PanGains sum = SawStack::Tick(voices);
    // A 44-sample linear fade-in, the exponential decay and the tail fade all multiply together.
    const float g = level * env * std::min(1.0f, static_cast<float>(i) / Seconds(0.001f)) * TailFade(i, n);
    mix.AddStereo(start + i, g * filter_l.Tick(sum.left).low, g * filter_r.Tick(sum.right).low, route);
    env *= decay;
  }
}

void Band::Pluck(Tick at, int note, float level, float brightness) {
  static const Route route(0.35f, 0.15f, 0.3f, true);
  const Sample start = SampleAt(at), n = Seconds(0.30f);
  stk::BlitSquare square(NoteHz(static_cast<float>(note)));
  Svf filter;
  const float decay = DecayPerSample(0.1f);
  float env = 1.0f;
  for (Sample i = 0; i < n; ++i) {
    // The cutoff decays from 600 + 3500 × brightness toward 600 Hz over tens of milliseconds.
    if (i % 16 == 0) filter.Set(600.0f + 3500.0f * brightness * std::exp(-TimeOf(i) / 0.045f), 0.3f);
    const float v = filter.Tick(static_cast<float>(square.tick())).low;
    mix.Add(start + i, level * env * v * TailFade(i, n), route);
    env *= decay;
  }
}

void Band::Lead(Tick at, Tick length, int note, float level, float brightness) {
  static const Route route(0.0f, 0.22f, 0.22f, false);
  const HeldNote held(at, length, 0.004f, 0.1f);
  const float hz = NoteHz(static_cast<float>(note));
  // The left and right saws are detuned ±7 cents around the note. One square an octave below feeds
  // both sides.
  stk::BlitSaw saw_l(hz), saw_r(hz);
  stk::BlitSquare low(hz / 2.0f);
  Svf filter_l, filter_r;
  for (Sample i = 0; i < held.length; ++i) {
    const float t = TimeOf(i);
    if (i % 32 == 0) {
      // Vibrato grows in after the attack, as a player would add it.
      const float depth = 0.18f * std::clamp((t - 0.18f) / 0.3f, 0.0f, 1.0f);
      const float wobble = std::exp2(depth * std::sin(two_pi * 5.5f * t) / 12.0f);
      saw_l.setFrequency(hz * wobble * Cents(-7));
      saw_r.setFrequency(hz * wobble * Cents(7));
      low.setFrequency(hz * wobble / 2.0f);
      const float cutoff = 900.0f + 3800.0f * brightness + 2200.0f * std::exp(-t / 0.12f);
      filter_l.Set(cutoff, 0.22f);
      filter_r.Set(cutoff, 0.22f);
    }
    const float sub = 0.35f * static_cast<float>(low.tick());
    // The level starts at 1 and settles toward 0.75 after the attack.
    const float sustain = 0.75f + 0.25f * std::exp(-t / 0.2f);
    const float env = level * sustain * held.Envelope(i);
    mix.AddStereo(held.start + i, env * filter_l.Tick(static_cast<float>(saw_l.tick()) + sub).low,
                  env * filter_r.Tick(static_cast<float>(saw_r.tick()) + sub).low, route);
  }
}

void Band::Bell(Tick at, Tick length, int note, float level) {
  static const Route route(-0.15f, 0.35f, 0.28f, false);
  const HeldNote held(at, length, 0.002f, 0.6f);
  // The note's envelope still applies, so a short note ends on its own release before the 2.5 s
  // cap.
  const Sample n = std::min(held.length, Seconds(2.5f));  // a bell dies away whatever the note's length
  const float hz = NoteHz(static_cast<float>(note));
  Svf soften;
  soften.Set(5000.0f, 0.0f);
  for (Sample i = 0; i < n; ++i) {
    const float t = TimeOf(i);
    // Phase in double: a float loses the pitch after a second or two.
    const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / sample_rate;
    // Two-operator FM: a harmonic modulator whose depth dies away gives the strike.
    const float index = 0.4f + 2.2f * std::exp(-t / 0.25f);
    const float fm = static_cast<float>(std::sin(phase + index * std::sin(2.0 * phase)));
    const float shimmer = 0.25f * static_cast<float>(std::sin(4.0 * phase)) * std::exp(-t / 0.15f);
    const float env = std::exp(-t / 0.7f) * held.Envelope(i) * TailFade(i, n);
    mix.Add(held.start + i, level * env * soften.Tick(fm + shimmer).low, route);
  }
}

// ---------------------------------------------------------------- effects

void Band::Riser(Tick from, Tick to, float level) {
  static const Route route(0.0f, 0.3f, 0.0f, false);
  // n is the span between the two grid positions. If to is not after from, the loop never runs.
  const Sample start = SampleAt(from), n = SampleAt(to) - start;
  Svf band_l, band_r;
  // A separately seeded generator for the right side makes the two channels differ.
  Noise right_noise(0x72697365u);
  for (Sample i = 0; i < n; ++i) {
    // p runs from 0 toward 1 across the span. Squaring it below makes the rise grow toward the
    // end.
    const float p = static_cast<float>(i) / static_cast<float>(n);
    if (i % 32 == 0) {
      // The centre climbs from 300 Hz to 6 kHz along p^1.5. At p = 0.25 it is about 436 Hz.
      const float centre = 300.0f * std::pow(20.0f, p * std::sqrt(p));
      band_l.Set(centre, 0.55f);
      band_r.Set(centre, 0.55f);
    }
    const float g = level * p * p * TailFade(i, n);
    mix.AddStereo(start + i, g * band_l.Tick(noise.Next()).band, g * band_r.Tick(right_noise.Next()).band, route);
  }
}

void Band::ReverseCymbal(Tick from, Tick to, float level) {
  static const Route route(0.0f, 0.2f, 0.0f, false);
  const Sample start = SampleAt(from), n = SampleAt(to) - start;
  Svf hp_l, hp_r;
  hp_l.Set(6000.0f, 0.1f);
  hp_r.Set(6000.0f, 0.1f);
  Noise right_noise(0x63796d62u);
  for (Sample i = 0; i < n; ++i) {
    const float p = static_cast<float>(i) / static_cast<float>(n);
    // A cubic swell stays quieter for longer than the riser's square, then surges into `to`.
    const float g = level * p * p * p * TailFade(i, n);
    mix.AddStereo(start + i, g * hp_l.Tick(noise.Next()).high, g * hp_r.Tick(right_noise.Next()).high, route);
  }
}

void Band::Impact(Tick at, float level) {
  // Felt more than heard: a sub boom well below the kick's pitch with a soft
  // start, so it never fights the kick on the downbeat, and a rush of noise
  // that falls from bright to dark over about a bar.
  static const Route route(0.0f, 0.35f, 0.0f, false);
  const Sample start = SampleAt(at), n = Seconds(2.5f);
  Svf fall_l, fall_r;
  Noise right_noise(0x696d7061u);
  double phase = 0.0;
  for (Sample i = 0; i < n; ++i) {
    const float t = TimeOf(i);
    // The boom's pitch glides from 40 Hz down toward 28 Hz.
    phase += two_pi * (28.0f + 12.0f * std::exp(-t / 0.4f)) / sample_rate;
    const float boom = std::sin(static_cast<float>(phase)) * std::min(1.0f, t / 0.04f) * std::exp(-t / 0.8f);
    if (i % 32 == 0) {
      // The noise cutoff falls from about 2950 Hz toward 150 Hz.
      const float cutoff = 150.0f + 2800.0f * std::exp(-t / 0.5f);
      fall_l.Set(cutoff, 0.3f);
      fall_r.Set(cutoff, 0.3f);
    }
    // The rush fades in over 30 ms, so it has no hard edge.
    const float rush = 0.35f * std::min(1.0f, t / 0.03f) * std::exp(-t / 0.6f);
    const float l = boom + rush * fall_l.Tick(noise.Next()).low;
    const float r = boom + rush * fall_r.Tick(right_noise.Next()).low;
    const float fade = level * TailFade(i, n);
    mix.AddStereo(start + i, fade * l, fade * r, route);
  }
}

}  // namespace Music
