// How the music plays under each scene and cue of the show: which
// instruments take part, how bright the filters are, and whether the section
// arrives as a drop, rises as a build or stutters with the picture.
#pragma once

#include <cstdint>
#include <string>

namespace Music {

enum class BassLine { none, sub, rolling, offbeat, acid };
enum class Melody { none, theme, theme_high, bells };
enum class Progression { main, breakdown, acid };

struct Style {
  const char* name;
  bool kick = false;
  bool clap = false;   // on the second and fourth beat
  bool ticks = false;  // closed hats on the 16ths around each "and"
  float hat = 0.8f;    // the open hat on every "and"; it never stops
  BassLine bass = BassLine::none;
  bool pad = false;
  bool stabs = false;  // chord stabs on the "and"s
  bool arp = false;
  Melody melody = Melody::none;
  Progression progression = Progression::main;
  float bright_from = 0.7f;  // filter brightness at the start and end of the section
  float bright_to = 0.7f;
  bool drop = false;    // arrives with an impact on its first beat
  bool build = false;   // rises through its whole length into the next section
  bool glitch = false;  // chopped chords that drag down, under the picture's flicker
};

// The style for a timeline entry; a scene and cue the table does not know
// get a plain groove.
const Style& StyleFor(const std::string& scene, std::int32_t cue);

}  // namespace Music
