/*
 * Reads the time marks and the scene timeline from two text files, and advances the current scene
 * entry as the show clock passes each entry's mark. LoadSynchFiles has to run before GetScene,
 * SceneStart or EndTime: it fills the marks, the full entry list and the stack of entries still to
 * come, then pops the first entry as current. GetScene advances against the real clock. The static
 * helpers map update indices to show times at a given rate, and SceneStart uses them to replay
 * GetScene's polling without touching the clock or the stack. Faults in either file are reported
 * per line, and the line is then skipped or kept.
 */
#include "show/Synch.h"

#include <algorithm>
#include <cmath>

#include "toolkit/InputError.h"
#include "toolkit/TextFile.h"

namespace {

// Separates names with ", " and adds nothing before the first, so {"intro", "end"} gives "intro,
// end" and an empty list gives an empty string.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

bool SynchTimes::Add(std::shared_ptr<SynchTime> mark) {
  // A duplicate number leaves both containers untouched, so by_number and in_order always hold the
  // same marks and the first one added wins.
  if (by_number.count(mark->SpID())) return false;
  by_number[mark->SpID()] = mark;
  in_order.push_back(std::move(mark));
  return true;
}

std::shared_ptr<SynchTime> SynchTimes::Find(std::int32_t sp_num) const {
  auto it = by_number.find(sp_num);
  return it == by_number.end() ? nullptr : it->second;
}

void Synch::LoadSynchFiles(const std::string& timefile, const std::string& synchfile,
                           const std::vector<std::string>& scene_names) {
  marks = LoadTimeFile(timefile);
  synchpoints = LoadSynchFile(synchfile, marks, scene_names);
  // The stack holds the first entry at its back, so a reversed copy is file order; it is taken
  // before the pop so the first entry is included.
  entries.assign(synchpoints.rbegin(), synchpoints.rend());
  if (!synchpoints.empty()) {
    // The first entry is current at once, whatever its time.
    current_scene = synchpoints.back();
    synchpoints.pop_back();
  }
}

namespace {

// Sorts and drops repeats: {500, 100, 500} becomes {100, 500}.
std::vector<std::int64_t> Ascending(std::vector<std::int64_t> times) {
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

}  // namespace

std::vector<std::int64_t> Synch::MarkTimes() const {
  std::vector<std::int64_t> times;
  for (const auto& mark : marks.InOrder()) times.push_back(mark->Time());
  return Ascending(std::move(times));
}

std::vector<std::int64_t> Synch::EntryTimes() const {
  std::vector<std::int64_t> times;
  for (const auto& entry : entries) times.push_back(entry->Time()->Time());
  return Ascending(std::move(times));
}

std::shared_ptr<SynchPoint> Synch::GetScene() {
  const std::int64_t t = clock.ElapsedMilliseconds();
  if (t > latest_mark) return nullptr;  // the show ends there, whatever the timeline says
  // The comparison is strict, so an entry at 1000 ms becomes current at 1001 ms. Only the back is
  // compared and only one entry is popped per call, so two marks already passed take two calls,
  // and an entry listed after a later mark waits behind it.
  if (!synchpoints.empty() && t > synchpoints.back()->Time()->Time()) {
    current_scene = synchpoints.back();
    synchpoints.pop_back();
  }
  return current_scene;
}

std::int64_t Synch::UpdateTime(std::int64_t index, double updates_per_second) {
  // At 60 updates per second, index 3 is 3 × 1000 / 60 = 50 ms; at 30, index 1 is 33.3, rounded to
  // 33 ms.
  return std::llround(static_cast<double>(index) * 1000.0 / updates_per_second);
}

std::int64_t Synch::FirstUpdateTimeFrom(std::int64_t ms, double updates_per_second) {
  // Starts one below the estimated index to absorb rounding, then steps up. For ms = 50 at 60/s
  // the estimate is 3, so k starts at 2 (33 ms < 50), moves to 3 (50 ms) and returns 50.
  auto k = std::max<std::int64_t>(0, static_cast<std::int64_t>(static_cast<double>(ms) * updates_per_second / 1000) - 1);
  while (UpdateTime(k, updates_per_second) < ms) ++k;
  return UpdateTime(k, updates_per_second);
}

std::optional<std::int64_t> Synch::FirstUpdatePast(std::int64_t ms, double updates_per_second) {
  if (ms >= latest_mark) return std::nullopt;  // also keeps the arithmetic below far from overflow
  // Update 0 is at 0 ms, which is already past any negative time.
  if (ms < 0) return 0;
  // For ms = 50 at 60/s, k goes 2 (33), 3 (50, not past), then 4 (67), and the result is index 4.
  auto k = std::max<std::int64_t>(0, static_cast<std::int64_t>(static_cast<double>(ms) * updates_per_second / 1000) - 1);
  while (UpdateTime(k, updates_per_second) <= ms) ++k;
  return k;
}

std::optional<std::int64_t> Synch::SceneStart(const std::string& name, double updates_per_second) const {
  // Polled as the show polls (once per update, at most one entry each time),
  // but from one entry's update to the next: a mark far off costs no more
  // than a near one.
  auto current = current_scene;
  // Works on a copy of the current entry and an index into the stack instead of popping, so the
  // loaded timeline stays as it is. With no current entry the loop never runs and the result is
  // none.
  std::size_t next = synchpoints.size();  // the stack's top is its back
  for (std::int64_t k = 0; current;) {
    const std::int64_t t = UpdateTime(k, updates_per_second);
    if (t > latest_mark) break;  // GetScene gives nothing there
    // At most one entry per update, with the same strict comparison GetScene uses.
    if (next > 0 && t > synchpoints[next - 1]->Time()->Time()) current = synchpoints[--next];
    if (current->SceneName() == name) return t;
    // The search ends at a "stop" entry, or when no entries remain, because the current entry can
    // then no longer change.
    if (current->SceneName() == "stop" || next == 0) break;
    const std::optional<std::int64_t> due = FirstUpdatePast(synchpoints[next - 1]->Time()->Time(), updates_per_second);
    if (!due) break;  // the next entry is never reached
    // k + 1 is needed when the next mark is already at or before t (an entry out of order):
    // updates then go one at a time, each taking one entry as GetScene does.
    k = std::max(k + 1, *due);
  }
  return std::nullopt;
}

std::int64_t Synch::EndTime(double updates_per_second) const {
  // The start of the first "stop" entry if the replay reaches one, else latest_mark.
  return SceneStart("stop", updates_per_second).value_or(latest_mark);
}

SynchTimes Synch::LoadTimeFile(const std::string& fn) {
  SynchTimes times;
  std::string why;
  auto lines = Utils::ReadLines(fn, &why);
  if (!lines) {
    Utils::ReportInputError(fn, 0, Utils::CannotBeRead(why) + "; no time marks");
    return times;
  }
  // The first line holds the count of marks and is not needed; a file that
  // lacks it would lose its first mark there without a word.
  if (!lines->empty() && !Utils::ParseInt64(Utils::Trim(lines->front())))
    Utils::ReportInputError(fn, 1, "expected the count of marks, found \"" + lines->front() +
                                       "\"; the first line is not read as a mark");
  // Starts at 1 to skip the count line; line_no is 1-based for reports.
  for (size_t i = 1; i < lines->size(); ++i) {
    int line_no = static_cast<int>(i) + 1;
    std::string_view line = Utils::Trim((*lines)[i]);
    if (line.empty()) continue;
    auto fields = Utils::SplitAtEachSpace(line);
    // A line with fewer than two fields gives no number and no time, so it is reported and
    // skipped; fields after the second are ignored.
    auto number = fields.size() < 2 ? std::nullopt : Utils::ParseInt32(Utils::Trim(fields[0]));
    auto time = fields.size() < 2 ? std::nullopt : Utils::ParseInt64(Utils::Trim(fields[1]));
    if (!number || !time) {
      Utils::ReportInputError(fn, line_no, "expected a mark number and a time in milliseconds, one space apart");
      continue;
    }
    // Out-of-range times are only reported; the mark is still added below.
    if (*time < 0)
      Utils::ReportInputError(fn, line_no, "expected a time of at least 0 ms, found " + std::to_string(*time) +
                                               "; the mark has passed when the show starts");
    else if (*time > latest_mark)
      Utils::ReportInputError(fn, line_no, "expected a time of at most " + std::to_string(latest_mark) +
                                               " ms (24 hours), found " + std::to_string(*time) +
                                               "; the show does not reach this mark");
    if (!times.Add(std::make_shared<SynchTime>(*number, *time)))
      Utils::ReportInputError(fn, line_no, "mark " + std::to_string(*number) + " is listed twice; the first one is kept");
  }
  if (times.Count() == 0)
    Utils::ReportInputError(fn, 0, "expected the count of marks, then one mark (number, time) per line, found none");
  return times;
}

Synch::Stack Synch::LoadSynchFile(const std::string& fn, const SynchTimes& times,
                                  const std::vector<std::string>& scene_names) {
  std::vector<std::shared_ptr<SynchPoint>> in_file_order;
  std::shared_ptr<SynchTime> latest;  // the latest mark so far
  std::string why;
  auto lines = Utils::ReadLines(fn, &why);
  if (!lines) {
    Utils::ReportInputError(fn, 0, Utils::CannotBeRead(why) + "; the timeline is empty");
    return {};
  }
  for (size_t i = 0; i < lines->size(); ++i) {
    int line_no = static_cast<int>(i) + 1;
    std::string_view line = Utils::Trim((*lines)[i]);
    // Blank lines and lines starting with '#' are skipped; line numbers still count them.
    if (line.empty() || line.front() == '#') continue;
    auto fields = Utils::SplitAtEachSpace(line);
    // Needs three fields with integer first and third fields; the scene in the second field is
    // taken as text.
    auto number = fields.size() < 3 ? std::nullopt : Utils::ParseInt32(Utils::Trim(fields[0]));
    auto cue = fields.size() < 3 ? std::nullopt : Utils::ParseInt32(Utils::Trim(fields[2]));
    if (!number || !cue) {
      Utils::ReportInputError(fn, line_no, "expected a mark number, a scene name and a cue, one space apart");
      continue;
    }
    auto mark = times.Find(*number);
    if (!mark) {  // an entry whose mark is not in the time file is dropped
      if (times.Count() > 0)  // with no marks at all, the time file has said so once
        Utils::ReportInputError(fn, line_no, "expected the number of a time mark, found " + std::to_string(*number) +
                                                 ", which has none; the entry is skipped");
      continue;
    }
    std::string scene(Utils::Trim(fields[1]));
    if (!scene_names.empty() && std::find(scene_names.begin(), scene_names.end(), scene) == scene_names.end())
      Utils::ReportInputError(fn, line_no, "expected a scene of the show (" + JoinNames(scene_names) + "), found \"" +
                                               scene + "\"; the scene before it stays on screen");
    // Entries are taken in file order, never sorted: an earlier time listed
    // after a later one waits for it.
    if (!in_file_order.empty() && mark->Time() < latest->Time())
      Utils::ReportInputError(fn, line_no, "expected marks in show order, found mark " + std::to_string(*number) +
                                               " (" + std::to_string(mark->Time()) + " ms) after mark " +
                                               std::to_string(latest->SpID()) + " (" +
                                               std::to_string(latest->Time()) + " ms); it begins only after that one");
    // latest only moves forward, so an out-of-order entry is compared with the largest time so
    // far. With marks at 1000, 3000 and 2000 ms in that order, the third is reported against 3000.
    if (in_file_order.empty() || mark->Time() > latest->Time()) latest = mark;
    in_file_order.push_back(std::make_shared<SynchPoint>(mark, std::move(scene), *cue));
  }
  if (in_file_order.empty())
    Utils::ReportInputError(fn, 0, "expected at least one entry (mark, scene, cue) naming a time mark, found none; "
                                   "the show ends at once");
  // The stack's top is the first entry of the file.
  std::reverse(in_file_order.begin(), in_file_order.end());
  return in_file_order;
}
