/*
 * Builds the music's form from the show's timeline by loading the time marks and the scene entries
 * with the show's own Synch readers, then walking the entries in show order. Each entry becomes a
 * Section that begins on its mark's bar, and its length in bars is filled in only when the next
 * entry is seen. The walk ends at the "stop" entry, which sets the stop bar. Any malformed input
 * is reported through ReportInputError and gives nullopt.
 */
#include "content/sound/Arrangement.h"

#include <algorithm>

#include "content/sound/BeatGrid.h"
#include "show/Synch.h"
#include "toolkit/InputError.h"

namespace Music {

std::optional<Arrangement> Arrangement::FromTimeline(const std::string& time_file, const std::string& scene_file) {
  const SynchTimes times = Synch::LoadTimeFile(time_file);
  Synch::Stack stack = Synch::LoadSynchFile(scene_file, times);
  std::reverse(stack.begin(), stack.end());  // the reader's stack has the first entry on top
  if (stack.empty()) {
    Utils::ReportInputError(scene_file, 0, "expected at least one entry naming a mark of " + time_file);
    return std::nullopt;
  }

  Arrangement form;
  std::int64_t previous_ms = 0;
  for (size_t k = 0; k < stack.size(); ++k) {
    const SynchPoint& entry = *stack[k];
    const std::int64_t ms = entry.Time()->Time();
    const std::string what = "entry " + std::to_string(k + 1) + " (mark " + std::to_string(entry.Time()->SpID()) +
                             ", \"" + entry.SceneName() + "\")";
    // A mark must be a non-negative whole number of bars, so a mark one beat past a bar line is
    // rejected here.
    if (ms % ms_per_bar != 0 || ms < 0) {
      Utils::ReportInputError(time_file, 0,
                              "mark " + std::to_string(entry.Time()->SpID()) + " at " + std::to_string(ms) +
                                  " ms: expected a bar line of the music, a multiple of " + std::to_string(ms_per_bar) +
                                  " ms");
      return std::nullopt;
    }
    if (ms < previous_ms) {
      Utils::ReportInputError(scene_file, 0, what + " goes back in time: expected marks in show order");
      return std::nullopt;
    }
    previous_ms = ms;
    // The division is exact because the check above has already passed.
    const int bar = static_cast<int>(ms / ms_per_bar);
    // The previous section lasts until this entry begins; the first starts the music.
    if (!form.sections.empty()) form.sections.back().bars = bar - form.sections.back().first_bar;
    if (entry.SceneName() == "stop") {
      form.stop_bar = bar;
      // The previous section's length was set just above. Entries that share a mark with the next
      // one now hold 0 bars and are dropped.
      std::erase_if(form.sections, [](const Section& s) { return s.bars == 0; });
      return form;
    }
    // The first section always starts at bar 0, whatever its mark, so the music begins with the
    // file.
    const int first_bar = form.sections.empty() ? 0 : bar;
    // The section's bar count starts at 0 and is set when the next entry is read.
    form.sections.push_back({entry.SceneName(), entry.Cue(), first_bar, 0, &StyleFor(entry.SceneName(), entry.Cue())});
  }
  // Reached only when every entry was read and none was "stop".
  Utils::ReportInputError(scene_file, 0, "expected the last entry to be \"stop\", which ends the show");
  return std::nullopt;
}

}  // namespace Music
