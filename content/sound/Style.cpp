/*
 * Maps each scene and cue of the show's timeline to a fixed Style that tells the Score what to
 * play under it. The styles are constexpr objects built with designated initializers, so every
 * field left out keeps the default declared in Style. StyleFor scans the entry table in order and
 * returns the first match, either an exact cue or the any_cue wildcard, and gives back groove when
 * nothing matches. Returned references point at these namespace-scope objects and stay valid for
 * the whole run.
 */
#include "content/sound/Style.h"

#include <array>
#include <limits>

namespace Music {

namespace {

// Copies a style under a new name with drop set, so it arrives with an impact on its first beat
// and the section before it holds its last beat silent; peak_drop below is peak made this way.
constexpr Style Dropping(Style s, const char* name) {
  s.name = name;
  s.drop = true;
  return s;
}

// clang-format off
// The box opens in near darkness; the filters open with it.
constexpr Style intro{.name = "intro", .hat = 0.55f, .bass = BassLine::sub, .pad = true,
                      .bright_from = 0.05f, .bright_to = 0.45f};
constexpr Style warm_up{.name = "warm-up", .kick = true, .hat = 0.7f, .bass = BassLine::rolling, .pad = true,
                        .bright_from = 0.35f, .bright_to = 0.55f};
constexpr Style groove{.name = "groove", .kick = true, .clap = true, .ticks = true, .bass = BassLine::rolling,
                       .pad = true, .arp = true, .bright_from = 0.5f, .bright_to = 0.7f};
// When another section follows, build = true starts the riser at the first bar and spreads the
// snare roll over the last two bars; with no pad or stabs, the chord tones come only from the arp.
constexpr Style build{.name = "build", .kick = true, .clap = true, .ticks = true, .bass = BassLine::rolling,
                      .arp = true, .melody = Melody::bells, .bright_from = 0.45f, .bright_to = 1.0f, .build = true};
// Equal bright_from and bright_to keep the filters at 0.85 in every bar, since BrightnessAt
// interpolates between the two.
constexpr Style drop{.name = "drop", .kick = true, .clap = true, .ticks = true, .hat = 0.9f,
                     .bass = BassLine::rolling, .pad = true, .stabs = true, .melody = Melody::theme,
                     .bright_from = 0.85f, .bright_to = 0.85f, .drop = true};
constexpr Style peak{.name = "peak", .kick = true, .clap = true, .ticks = true, .hat = 0.9f,
                     .bass = BassLine::rolling, .pad = true, .stabs = true, .melody = Melody::theme_high,
                     .bright_from = 0.95f, .bright_to = 1.0f};
// Under the picture's flicker the chords are chopped and drag down.
constexpr Style glitch{.name = "glitch", .kick = true, .clap = true, .pad = true,
                       .bright_from = 0.6f, .bright_to = 0.4f, .glitch = true};
// The nova bursts: a boom, then space: no kick, a slow chord change and bells.
constexpr Style burst{.name = "burst", .hat = 0.5f, .bass = BassLine::sub, .pad = true, .arp = true,
                      .melody = Melody::bells, .progression = Progression::breakdown,
                      .bright_from = 0.3f, .bright_to = 0.75f, .drop = true};
// Down the tunnel: a squelching bass line whose filter opens as the tube swings.
constexpr Style acid_drive{.name = "acid", .kick = true, .clap = true, .ticks = true, .hat = 0.85f,
                           .bass = BassLine::acid, .pad = true, .progression = Progression::acid,
                           .bright_from = 0.3f, .bright_to = 0.9f};
constexpr Style acid_lead{.name = "acid lead", .kick = true, .clap = true, .ticks = true, .hat = 0.85f,
                          .bass = BassLine::acid, .pad = true, .stabs = true, .melody = Melody::theme,
                          .progression = Progression::acid, .bright_from = 0.9f, .bright_to = 0.9f};
// The greetings bounce on an off-beat bass, the theme on top.
constexpr Style bounce{.name = "bounce", .kick = true, .clap = true, .ticks = true, .hat = 0.85f,
                       .bass = BassLine::offbeat, .pad = true, .stabs = true, .melody = Melody::theme,
                       .bright_from = 0.8f, .bright_to = 0.8f, .drop = true};
// Acid bass over the main progression, since progression keeps its default; with no pad, the chord
// tones come only from the stabs.
constexpr Style hard{.name = "hard", .kick = true, .clap = true, .ticks = true, .hat = 0.9f,
                     .bass = BassLine::acid, .stabs = true, .bright_from = 1.0f, .bright_to = 1.0f, .drop = true};
constexpr Style float_along{.name = "float", .kick = true, .clap = true, .ticks = true, .bass = BassLine::rolling,
                            .pad = true, .arp = true, .melody = Melody::bells,
                            .bright_from = 0.6f, .bright_to = 0.7f};
// Bells with the breakdown progression make PlayMelody use the slow four-bar drift line instead of
// the theme; with no kick, nothing is ducked here.
constexpr Style afterglow{.name = "afterglow", .hat = 0.5f, .bass = BassLine::sub, .pad = true,
                          .melody = Melody::bells, .progression = Progression::breakdown,
                          .bright_from = 0.7f, .bright_to = 0.4f, .drop = true};
constexpr Style outro{.name = "outro", .kick = true, .ticks = true, .hat = 0.7f, .bass = BassLine::sub, .pad = true,
                      .melody = Melody::bells, .bright_from = 0.6f, .bright_to = 0.35f};
// clang-format on
constexpr Style peak_drop = Dropping(peak, "peak drop");

// The wildcard is the smallest int32, so a real cue of -1, as storgiraff uses, stays an ordinary
// cue.
constexpr std::int32_t any_cue = std::numeric_limits<std::int32_t>::min();  // matches every cue

struct Entry {
  const char* scene;
  std::int32_t cue;
  const Style& style;
};

// What each cue shows decides what plays under it (see data/scenes.synch).
const std::array entries{
    Entry{"rariru", 0, intro},      Entry{"rariru", 1, warm_up},      Entry{"rariru", 2, groove},
    Entry{"rariru", 3, build},      Entry{"storgiraff", 0, drop},     Entry{"storgiraff", 1, peak},
    Entry{"storgiraff", 3, glitch}, Entry{"storgiraff", -1, build},   Entry{"nova", 0, burst},
    Entry{"nova", 1, build},        Entry{"nova", 2, drop},           Entry{"nova", 3, acid_drive},
    Entry{"nova", 4, acid_lead},    Entry{"nova", 5, glitch},         Entry{"greetings", any_cue, bounce},
    Entry{"ninja", any_cue, hard},  Entry{"egg", 0, float_along},     Entry{"egg", 1, peak_drop},
    Entry{"egg", 2, afterglow},     Entry{"credits", any_cue, outro},
};

}  // namespace

const Style& StyleFor(const std::string& scene, std::int32_t cue) {
  // First match wins, so an any_cue entry placed before a specific cue of the same scene would
  // hide it; for example ("nova", 3) gives acid_drive and ("greetings", 42) gives bounce.
  for (const Entry& e : entries)
    if (scene == e.scene && (e.cue == cue || e.cue == any_cue)) return e.style;
  // For example ("nova", 7) has no entry and gets groove.
  return groove;
}

}  // namespace Music
