// The track's form, read from the show's own timeline files with the show's
// own readers: one section per timeline entry, starting on that entry's mark,
// so the music changes exactly where the scenes do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/sound/Style.h"

namespace Music {

struct Section {
  std::string scene;
  std::int32_t cue;
  int first_bar;
  int bars;
  const Style* style;
};

class Arrangement {
 public:
  // Reads the marks and the entries. Every mark must lie on a bar line, the
  // entries must not go back in time, and the last one must be "stop".
  // Reports what is wrong (file and what was expected) and gives nullopt.
  static std::optional<Arrangement> FromTimeline(const std::string& time_file, const std::string& scene_file);

  // The sections in show order; entries that share a mark with the next one
  // last no time and have none.
  const std::vector<Section>& Sections() const { return sections; }
  // The bar on which "stop" begins; the last chord rings on after it.
  int StopBar() const { return stop_bar; }
  // Bars the final chord rings after "stop": the music must outlast the
  // show by two seconds at least.
  static constexpr int tail_bars = 2;
  int TotalBars() const { return stop_bar + tail_bars; }

 private:
  std::vector<Section> sections;
  int stop_bar = 0;
};

}  // namespace Music
