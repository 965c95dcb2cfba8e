// The instruments of the track, all synthesised: drums, basses, chords,
// arpeggio, lead, bells and the effects that mark a build or a drop. Each
// call plays one note at a musical position straight into the mix.
#pragma once

#include <vector>

#include "content/sound/BeatGrid.h"
#include "content/sound/Dsp.h"
#include "content/sound/Mix.h"

namespace Music {

using Chord = std::vector<int>;  // MIDI note numbers

class Band {
 public:
  explicit Band(Mix& mix) : mix(mix) {}

  // Drums.
  void Kick(Tick at, float level);
  void Clap(Tick at, float level);
  void Snare(Tick at, float level);
  void OpenHat(Tick at, float level);
  void ClosedHat(Tick at, float level);

  // Basses; brightness 0 (dull) .. 1 (open filter).
  void Bass(Tick at, Tick length, int note, float level, float brightness);
  void SubBass(Tick at, Tick length, int note, float level);
  void Acid(Tick at, Tick length, int note, float level, float brightness, bool accent);

  // Chords and melody. A pad's filter moves from one brightness to the other
  // over its length; bend drags its pitch down by that many semitones.
  void Pad(Tick at, Tick length, const Chord& notes, float level, float bright_from, float bright_to,
           float bend = 0.0f);
  void Stab(Tick at, const Chord& notes, float level, float brightness);
  void Pluck(Tick at, int note, float level, float brightness);
  void Lead(Tick at, Tick length, int note, float level, float brightness);
  void Bell(Tick at, Tick length, int note, float level);

  // Effects: a noise sweep that rises into `to`, a reversed cymbal that
  // swells into `to`, and the low boom on a drop.
  void Riser(Tick from, Tick to, float level);
  void ReverseCymbal(Tick from, Tick to, float level);
  void Impact(Tick at, float level);

 private:
  Mix& mix;
  Noise noise{0x6b657474u};  // one fixed seed for every hiss in the track
};

}  // namespace Music
