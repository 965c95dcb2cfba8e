#include "content/sound/Score.h"

#include <array>
#include <span>

namespace Music {

namespace {

// ---------------------------------------------------------------- harmony

// A chord: its root low in the bass, and the pad's voicing around middle C.
struct Harmony {
  int root;
  Chord voicing;
};

const Harmony a_minor{33, {57, 60, 64, 69}};
const Harmony f_major{29, {57, 60, 65, 69}};
const Harmony c_major{36, {55, 60, 64, 67}};
const Harmony g_major{31, {55, 59, 62, 67}};
const Harmony e_minor{28, {55, 59, 64, 67}};

// One chord per bar, four bars round.
const std::array<const Harmony*, 4> main_chords{&a_minor, &f_major, &c_major, &g_major};
const std::array<const Harmony*, 4> breakdown_chords{&f_major, &g_major, &e_minor, &a_minor};
const std::array<const Harmony*, 4> acid_chords{&a_minor, &a_minor, &f_major, &g_major};

const Harmony& ChordOf(Progression p, int bar) {
  switch (p) {
    case Progression::breakdown:
      return *breakdown_chords[bar % 4];
    case Progression::acid:
      return *acid_chords[bar % 4];
    case Progression::main:
      break;
  }
  return *main_chords[bar % 4];
}

// ---------------------------------------------------------------- melodies

struct Note {
  int at;      // 16ths from the start of the phrase
  int note;    // MIDI
  int length;  // 16ths
};

// The theme: eight bars over the main chords, phrased 3 + 3 + 2 sixteenths.
constexpr Note theme[] = {
    {0, 76, 3},   {3, 76, 3},   {6, 74, 2},   {8, 72, 3},   {11, 74, 3},  {14, 76, 2},   // Am
    {16, 77, 3},  {19, 76, 3},  {22, 72, 2},  {24, 69, 6},  {30, 72, 2},                 // F
    {32, 79, 3},  {35, 76, 3},  {38, 72, 2},  {40, 76, 3},  {43, 79, 3},  {46, 81, 2},   // C
    {48, 79, 3},  {51, 74, 3},  {54, 71, 4},  {58, 74, 2},  {60, 67, 4},                 // G
    {64, 76, 3},  {67, 76, 3},  {70, 74, 2},  {72, 72, 3},  {75, 74, 3},  {78, 76, 2},   // Am
    {80, 77, 3},  {83, 81, 3},  {86, 77, 2},  {88, 76, 4},  {92, 72, 4},                 // F
    {96, 72, 3},  {99, 74, 3},  {102, 76, 2}, {104, 79, 3}, {107, 76, 3}, {110, 74, 2},  // C
    {112, 74, 3}, {115, 76, 3}, {118, 74, 2}, {120, 71, 4}, {124, 69, 4},                // G
};
constexpr int theme_bars = 8;

// A slow line through the breakdown chords, for the bells.
constexpr Note drift[] = {
    {0, 69, 6},  {6, 72, 6},  {12, 77, 4},  // F
    {16, 74, 6}, {22, 71, 6}, {28, 67, 4},  // G
    {32, 71, 6}, {38, 67, 6}, {44, 64, 4},  // Em
    {48, 69, 6}, {54, 72, 6}, {60, 76, 4},  // Am
};
constexpr int drift_bars = 4;

// The arpeggio walks these steps through the chord's tones an octave up.
constexpr int arp_steps[16] = {0, 2, 1, 3, 2, 4, 3, 5, 4, 3, 2, 4, 3, 2, 1, 2};

// The acid line: sixteen steps of intervals above the root (-1 rests; the
// kick owns the first step), with accents that open the filter.
struct AcidStep {
  int interval;
  bool accent;
};
constexpr AcidStep acid_steps[16] = {
    {-1, false}, {0, false}, {12, true}, {0, false}, {10, false}, {0, false}, {12, false}, {7, true},
    {-1, false}, {0, false}, {5, false}, {0, true},  {12, false}, {0, false}, {10, false}, {12, true},
};

// ---------------------------------------------------------------- levels

constexpr float kick_level = 1.0f;
constexpr float clap_level = 0.8f;
constexpr float open_hat_level = 0.7f;
constexpr float closed_hat_level = 0.2f;
constexpr float bass_level = 0.38f;
constexpr float sub_level = 0.38f;
constexpr float acid_level = 0.5f;
constexpr float pad_level = 0.13f;
constexpr float stab_level = 0.22f;
constexpr float pluck_level = 0.2f;
constexpr float lead_level = 0.75f;
constexpr float bell_level = 0.16f;
constexpr float duck_depth = 0.6f;

float Lerp(float a, float b, float p) { return a + (b - a) * p; }

// Brightness in the middle of a bar of a section.
float BrightnessAt(const Section& s, int bar) {
  return Lerp(s.style->bright_from, s.style->bright_to, (static_cast<float>(bar) + 0.5f) / static_cast<float>(s.bars));
}

// Before a drop the last beat is held empty: no kick, no clap, no bass.
bool IsHeldBeat(const Section& s, bool into_drop, int beat) { return into_drop && beat == s.bars * beats_per_bar - 1; }

}  // namespace

void Score::Perform(const Arrangement& form) {
  const auto& sections = form.Sections();
  // The duck curve first, so that everything ducked is played into it.
  for (size_t k = 0; k < sections.size(); ++k) {
    const Section& s = sections[k];
    const bool into_drop = k + 1 < sections.size() && sections[k + 1].style->drop;
    if (!s.style->kick) continue;
    for (int beat = 0; beat < s.bars * beats_per_bar; ++beat)
      if (!IsHeldBeat(s, into_drop, beat)) mix.DuckUnder(SampleAt(Bars(s.first_bar) + Beats(beat)), duck_depth);
  }
  for (size_t k = 0; k < sections.size(); ++k)
    PlaySection(sections[k], k + 1 < sections.size() ? &sections[k + 1] : nullptr);
  PlayFinalChord(form.StopBar());
}

void Score::PlaySection(const Section& s, const Section* next) {
  const bool into_drop = next && next->style->drop;
  if (s.style->drop) band.Impact(Bars(s.first_bar), 0.9f);
  PlayDrums(s, into_drop);
  for (int bar = 0; bar < s.bars; ++bar) {
    PlayBass(s, bar, into_drop);
    PlayChords(s, bar);
    PlayMelody(s, bar);
  }
  PlayTransition(s, next);
}

void Score::PlayDrums(const Section& s, bool into_drop) {
  const Style& st = *s.style;
  for (int beat = 0; beat < s.bars * beats_per_bar; ++beat) {
    const Tick t = Bars(s.first_bar) + Beats(beat);
    const bool held = IsHeldBeat(s, into_drop, beat);
    if (st.kick && !held) band.Kick(t, kick_level);
    if (st.clap && !held && beat % 2 == 1) band.Clap(t, clap_level);
    // The open hat on every "and" runs through the whole show: the show's
    // per-beat events fall there.
    band.OpenHat(t + ticks_per_8th, open_hat_level * st.hat);
    if (st.ticks) {
      band.ClosedHat(t + Sixteenths(1), closed_hat_level);
      band.ClosedHat(t + Sixteenths(3), closed_hat_level * 0.8f);
    }
  }
}

void Score::PlayBass(const Section& s, int bar, bool into_drop) {
  const Harmony& h = ChordOf(s.style->progression, bar);
  const float bright = BrightnessAt(s, bar);
  const Tick bar_tick = Bars(s.first_bar + bar);
  for (int b = 0; b < beats_per_bar; ++b) {
    const Tick t = bar_tick + Beats(b);
    if (IsHeldBeat(s, into_drop, bar * beats_per_bar + b)) continue;
    switch (s.style->bass) {
      case BassLine::none:
        break;
      case BassLine::sub:
        if (b == 0) band.SubBass(t, Bars(1), h.root, sub_level);
        break;
      case BassLine::rolling:  // three 16ths after each kick, the last an octave up
        for (int k = 1; k <= 3; ++k)
          band.Bass(t + Sixteenths(k), ticks_per_16th - 1, h.root + (k == 3 ? 24 : 12), bass_level, bright);
        break;
      case BassLine::offbeat:
        band.Bass(t + ticks_per_8th, ticks_per_8th - 2, h.root + 12, bass_level * 1.1f, bright);
        break;
      case BassLine::acid:
        for (int k = 0; k < 4; ++k) {
          const AcidStep& step = acid_steps[b * 4 + k];
          if (step.interval >= 0)
            band.Acid(t + Sixteenths(k), ticks_per_16th - 1, h.root + 12 + step.interval, acid_level, bright,
                      step.accent);
        }
        break;
    }
  }
}

void Score::PlayChords(const Section& s, int bar) {
  const Style& st = *s.style;
  const Harmony& h = ChordOf(st.progression, bar);
  const float bright = BrightnessAt(s, bar);
  const Tick bar_tick = Bars(s.first_bar + bar);
  if (st.glitch) {
    // Chopped into 32nds on every 16th, dragging down like a stalling tape.
    for (int k = 0; k < 16; ++k) {
      const float p = (static_cast<float>(bar * 16 + k)) / static_cast<float>(s.bars * 16);
      band.Pad(bar_tick + Sixteenths(k), ticks_per_16th / 2, h.voicing, pad_level * 1.3f, bright, bright,
               -7.0f * p * p);
    }
  } else if (st.pad) {
    const float from = Lerp(st.bright_from, st.bright_to, static_cast<float>(bar) / static_cast<float>(s.bars));
    const float to = Lerp(st.bright_from, st.bright_to, static_cast<float>(bar + 1) / static_cast<float>(s.bars));
    band.Pad(bar_tick, Bars(1), h.voicing, pad_level, from, to);
  }
  if (st.stabs) {
    const Chord stab{h.voicing[1] + 12, h.voicing[2] + 12, h.voicing[3] + 12};
    for (int b = 0; b < beats_per_bar; ++b) band.Stab(bar_tick + Beats(b) + ticks_per_8th, stab, stab_level, bright);
  }
  if (st.arp) {
    const int tones[6] = {h.voicing[0] + 12, h.voicing[1] + 12, h.voicing[2] + 12,
                          h.voicing[3] + 12, h.voicing[1] + 24, h.voicing[2] + 24};
    for (int k = 0; k < 16; ++k) band.Pluck(bar_tick + Sixteenths(k), tones[arp_steps[k]], pluck_level, bright);
  }
}

void Score::PlayMelody(const Section& s, int bar) {
  const Style& st = *s.style;
  if (st.melody == Melody::none) return;
  const bool drifting = st.melody == Melody::bells && st.progression == Progression::breakdown;
  const std::span<const Note> line = drifting ? std::span<const Note>(drift) : std::span<const Note>(theme);
  const int phrase_bars = drifting ? drift_bars : theme_bars;
  const int phrase_bar = bar % phrase_bars;
  const Tick phrase_start = Bars(s.first_bar + bar - phrase_bar);
  const float bright = BrightnessAt(s, bar);
  for (const Note& n : line) {
    if (n.at / 16 != phrase_bar) continue;
    const Tick at = phrase_start + Sixteenths(n.at);
    const Tick length = Sixteenths(n.length) - 1;
    switch (st.melody) {
      case Melody::theme:
        band.Lead(at, length, n.note, lead_level, bright);
        break;
      case Melody::theme_high:
        band.Lead(at, length, n.note, lead_level, bright);
        band.Lead(at, length, n.note + 12, lead_level * 0.45f, bright);
        break;
      case Melody::bells:
        band.Bell(at, length, n.note, bell_level);
        break;
      case Melody::none:
        break;
    }
  }
}

void Score::PlayTransition(const Section& s, const Section* next) {
  if (!next) return;
  const Tick end = Bars(s.first_bar + s.bars);
  const bool into_drop = next->style->drop;
  // A build rises through the whole section; a plain section rises only in its last bar.
  const Tick rise_from = s.style->build ? Bars(s.first_bar) : end - Bars(1);
  if (s.style->build || into_drop) {
    band.Riser(rise_from, end, s.style->build ? 0.35f : 0.25f);
    // A snare roll over the last two bars (one when not building): quarters,
    // then eighths, then sixteenths, louder and louder, up to the held beat.
    const Tick roll_from = std::max(Bars(s.first_bar), end - Bars(s.style->build ? 2 : 1));
    const Tick roll_to = into_drop ? end - Beats(1) : end;
    for (Tick t = roll_from; t < roll_to;) {
      const float p = static_cast<float>(t - roll_from) / static_cast<float>(roll_to - roll_from);
      band.Snare(t, 0.12f + 0.45f * p);
      const Tick left = roll_to - t;
      t += left <= Beats(2) ? ticks_per_16th : left <= Bars(1) ? ticks_per_8th : ticks_per_beat;
    }
  } else {
    band.ReverseCymbal(end - Bars(1), end, 0.15f);
  }
}

void Score::PlayFinalChord(int bar) {
  const Tick t = Bars(bar);
  band.Impact(t, 0.8f);
  band.Pad(t, Bars(1) + Beats(2), a_minor.voicing, pad_level, 0.5f, 0.1f);
  band.SubBass(t, Bars(1), a_minor.root, sub_level);
  band.Bell(t, Bars(1), 69, bell_level);
  band.Bell(t, Bars(1), 76, bell_level * 0.7f);
}

}  // namespace Music
