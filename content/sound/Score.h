// The composition: chord progressions, the theme, the drum and bass
// patterns, and how each section of the arrangement plays them.
#pragma once

#include "content/sound/Arrangement.h"
#include "content/sound/Band.h"
#include "content/sound/Mix.h"

namespace Music {

class Score {
 public:
  Score(Band& band, Mix& mix) : band(band), mix(mix) {}

  // Plays the whole arrangement into the mix, the final chord included.
  void Perform(const Arrangement& form);

 private:
  void PlaySection(const Section& section, const Section* next);
  void PlayDrums(const Section& section, bool into_drop);
  void PlayBass(const Section& section, int bar, bool into_drop);
  void PlayChords(const Section& section, int bar);
  void PlayMelody(const Section& section, int bar);
  void PlayTransition(const Section& section, const Section* next);
  void PlayFinalChord(int bar);

  Band& band;
  Mix& mix;
};

}  // namespace Music
