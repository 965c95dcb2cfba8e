// Records numbered moments against its own stopwatch and writes them in the
// time-mark file's format, so a show author can tap marks to the music.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "show/SynchTime.h"

class SynchCapture {
 public:
  // The show's own time-mark file, which add-to-existing mode starts from.
  static constexpr const char* existing_marks_file = "data/synchtime_dump.txt";

  // add_to_existing: start from the marks of the show's time-mark file and
  // number new marks after the largest one found; otherwise start empty at 0.
  explicit SynchCapture(bool add_to_existing, const std::string& existing_file = existing_marks_file);
  // Add-to-existing mode from marks already read (the timeline's), so the
  // file is read, and its faults reported, once.
  explicit SynchCapture(const SynchTimes& existing);

  void Init();
  // Starts the stopwatch at from_ms: marks are in show time also when the
  // show starts part-way in.
  void Start(std::int64_t from_ms = 0) { stopwatch.Start(from_ms); }
  // Records a mark numbered NextId at the stopwatch's elapsed time.
  void AddSynchPoint();
  // Writes every mark, ascending by time, through a temporary that replaces
  // the file once complete; false when it cannot be written (the file as it was).
  bool DumpToFile(const std::string& fn) const;
  // The same text that DumpToFile writes.
  std::string DumpText() const;

  std::int32_t NextId() const { return next_id; }
  const SynchTimes& Marks() const { return synchpoints; }
  void UseClock(const Platform::Clock& source) { stopwatch.UseClock(source); }

 private:
  // Takes the marks and numbers new ones after the largest.
  void StartFrom(const SynchTimes& existing);

  Platform::Stopwatch stopwatch;
  SynchTimes synchpoints;
  std::int32_t next_id = 0;
};
