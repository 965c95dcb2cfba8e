// The show's timeline: numbered time marks and, in show order, the scene and
// cue that begin at each mark. Polled once per update.
#pragma once

#include <cstdint>
#include <memory>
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
  void LoadSynchFiles(const std::string& timefile, const std::string& synchfile);
  // Starts the show clock; the window calls it right after the music starts.
  void Start() { clock.Start(); }
  // Makes the next entry current once the clock is strictly past its mark (at
  // most one per call, in file order) and returns the current entry, or null.
  std::shared_ptr<SynchPoint> GetScene();
  // Milliseconds since Start: the show time.
  std::int64_t GetTime() const { return clock.ElapsedMilliseconds(); }
  // Runs the show clock on another time source (a capture run's virtual clock).
  void UseClock(const Platform::Clock& source) { clock.UseClock(source); }
  size_t PendingCount() const { return synchpoints.size(); }
  // The marks LoadSynchFiles read, for whoever else needs them (the file is
  // read, and a missing one reported, once).
  const SynchTimes& Marks() const { return marks; }

  // The time-mark file: first line skipped, then "number time [anything]".
  // A missing file gives no marks; bad lines are reported and skipped.
  static SynchTimes LoadTimeFile(const std::string& fn);
  // The scene file: "mark scene cue" per line, "#" starts a comment. Lines that
  // name no known mark are skipped; malformed ones are reported and skipped.
  static Stack LoadSynchFile(const std::string& fn, const SynchTimes& times);

 private:
  SynchTimes marks;
  Stack synchpoints;
  Platform::Stopwatch clock;
  std::shared_ptr<SynchPoint> current_scene;
};
