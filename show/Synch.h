// The show's timeline: numbered time marks and, in show order, the scene and
// cue that begin at each mark. Polled once per update.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "show/SynchPoint.h"
#include "show/SynchTime.h"

class Synch {
 public:
  // The entries still to come; the next one is at the back (the top of the stack).
  using Stack = std::vector<std::shared_ptr<SynchPoint>>;

  // Reads the marks, then the entries; the first entry is current at once.
  // scene_names, when given, are the scenes an entry may name.
  void LoadSynchFiles(const std::string& timefile, const std::string& synchfile,
                      const std::vector<std::string>& scene_names = {});
  // The marks read by LoadSynchFiles, for the capture tool to start from.
  const SynchTimes& Marks() const { return marks; }
  // Every entry read by LoadSynchFiles, in show order, whether passed or to come.
  const std::vector<std::shared_ptr<SynchPoint>>& Entries() const { return entries; }
  // The times of the marks and of the entries, ascending, each once.
  std::vector<std::int64_t> MarkTimes() const;
  std::vector<std::int64_t> EntryTimes() const;
  // Starts the show clock; the window calls it right after the music starts.
  void Start() { clock.Start(); }
  // Makes the next entry current once the clock is strictly past its mark (at
  // most one per call, in file order) and returns the current entry, or null
  // (no entry, or the clock is past latest_mark: the show ends there).
  std::shared_ptr<SynchPoint> GetScene();
  // Milliseconds since Start: the show time.
  std::int64_t GetTime() const { return clock.ElapsedMilliseconds(); }
  // Runs the show clock on another time source (a capture run's virtual clock).
  void UseClock(const Platform::Clock& source) { clock.UseClock(source); }
  size_t PendingCount() const { return synchpoints.size(); }

  // Latest mark time that is not reported as out of reach: 24 hours. The
  // show ends at the first update past it whatever the timeline says, so
  // that no timeline (one without "stop", a mark a digit too long) runs it
  // without end.
  static constexpr std::int64_t latest_mark = 24LL * 60 * 60 * 1000;
  // The show time of update `index` on the virtual clock: round(index x 1000 / rate) ms.
  static std::int64_t UpdateTime(std::int64_t index, double updates_per_second);
  // The time of the first update at or after ms.
  static std::int64_t FirstUpdateTimeFrom(std::int64_t ms, double updates_per_second);
  // The index of the first update strictly past ms; none when that is past
  // latest_mark, where the show has ended.
  static std::optional<std::int64_t> FirstUpdatePast(std::int64_t ms, double updates_per_second);
  // The show time of the first update at which an entry of scene `name` is
  // current, polling as the show does (once per update, from the loaded
  // timeline's start); none when the timeline stops or ends before it.
  std::optional<std::int64_t> SceneStart(const std::string& name, double updates_per_second) const;
  // The show time at which the loaded timeline ends the show: where "stop"
  // begins, else latest_mark. Always finite.
  std::int64_t EndTime(double updates_per_second) const;

  // The time-mark file: first line skipped, then "number time [anything]".
  // A missing file gives no marks; bad lines are reported and skipped. A
  // first line that is no count, and times below 0 or past latest_mark, are
  // reported and kept as they are.
  static SynchTimes LoadTimeFile(const std::string& fn);
  // The scene file: "mark scene cue" per line, "#" starts a comment. Lines that
  // name no known mark, and malformed ones, are reported and skipped. Entries
  // out of show order and (with scene_names) unknown scenes are reported and
  // kept; so is a file that yields no entry.
  static Stack LoadSynchFile(const std::string& fn, const SynchTimes& times,
                             const std::vector<std::string>& scene_names = {});

 private:
  SynchTimes marks;
  std::vector<std::shared_ptr<SynchPoint>> entries;
  Stack synchpoints;
  Platform::Stopwatch clock;
  std::shared_ptr<SynchPoint> current_scene;
};
