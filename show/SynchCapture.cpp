/*
 * Collects time marks, optionally seeded from existing ones, and adds one per AddSynchPoint at the
 * stopwatch's elapsed time with a rising number. DumpText and DumpToFile write them sorted by time
 * in the time-mark file's format.
 */
#include "show/SynchCapture.h"

#include <algorithm>
#include <cstdio>

#include "platform/PartFile.h"
#include "show/Synch.h"

SynchCapture::SynchCapture(bool add_to_existing, const std::string& existing_file) {
  if (add_to_existing) StartFrom(Synch::LoadTimeFile(existing_file));
}

SynchCapture::SynchCapture(const SynchTimes& existing) { StartFrom(existing); }

void SynchCapture::StartFrom(const SynchTimes& existing) {
  synchpoints = existing;
  std::int32_t largest = 0;
  for (const auto& m : synchpoints.InOrder()) largest = std::max(largest, m->SpID());
  // With existing but empty marks, largest stays 0 and numbering starts at 1; without
  // add-to-existing, next_id keeps its initial 0.
  next_id = largest + 1;
}

void SynchCapture::Init() { stopwatch = Platform::Stopwatch(); }

void SynchCapture::AddSynchPoint() {
  synchpoints.Add(std::make_shared<SynchTime>(next_id, stopwatch.ElapsedMilliseconds()));
  ++next_id;
}

std::string SynchCapture::DumpText() const {
  auto marks = synchpoints.InOrder();
  // Sorts by time only; stable_sort keeps marks with equal times in the order they were added.
  std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return *a < *b; });

  // The first line is the count, which LoadTimeFile skips when reading the file back.
  std::string text = std::to_string(marks.size()) + "\n";
  for (const auto& m : marks) {
    std::int64_t t = m->Time();
    char clock[64];
    // The third field is minutes (mod 60):seconds:milliseconds, unpadded, so 125678 ms gives
    // "2:5:678". LoadTimeFile reads only the first two fields.
    std::snprintf(clock, sizeof clock, "%lld:%lld:%lld", static_cast<long long>((t / 60000) % 60),
                  static_cast<long long>((t / 1000) % 60), static_cast<long long>(t % 1000));
    text += std::to_string(m->SpID()) + " " + std::to_string(t) + " " + clock + "\n";
  }
  return text;
}

bool SynchCapture::DumpToFile(const std::string& fn) const {
  Platform::PartFile file(fn);
  const std::string text = DumpText();
  // Short-circuits: nothing is written if the part file did not open, and Commit replaces the file
  // only after a complete write.
  return file.Ok() && file.Write(text.data(), text.size()) && file.Commit();
}
