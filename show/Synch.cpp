#include "show/Synch.h"

#include <algorithm>

#include "toolkit/InputError.h"
#include "toolkit/TextFile.h"

bool SynchTimes::Add(std::shared_ptr<SynchTime> mark) {
  if (by_number.count(mark->SpID())) return false;
  by_number[mark->SpID()] = mark;
  in_order.push_back(std::move(mark));
  return true;
}

std::shared_ptr<SynchTime> SynchTimes::Find(std::int32_t sp_num) const {
  auto it = by_number.find(sp_num);
  return it == by_number.end() ? nullptr : it->second;
}

void Synch::LoadSynchFiles(const std::string& timefile, const std::string& synchfile) {
  marks = LoadTimeFile(timefile);
  synchpoints = LoadSynchFile(synchfile, marks);
  if (!synchpoints.empty()) {
    // The first entry is current at once, whatever its time.
    current_scene = synchpoints.back();
    synchpoints.pop_back();
  }
}

std::shared_ptr<SynchPoint> Synch::GetScene() {
  if (!synchpoints.empty()) {
    std::int64_t t = clock.ElapsedMilliseconds();
    if (t > synchpoints.back()->Time()->Time()) {
      current_scene = synchpoints.back();
      synchpoints.pop_back();
    }
  }
  return current_scene;
}

SynchTimes Synch::LoadTimeFile(const std::string& fn) {
  SynchTimes times;
  auto lines = Utils::ReadLines(fn);
  if (!lines) {
    Utils::ReportInputError(fn, 0, "cannot be read; no time marks");
    return times;
  }
  // The first line holds the count of marks and is not needed.
  for (size_t i = 1; i < lines->size(); ++i) {
    int line_no = static_cast<int>(i) + 1;
    std::string_view line = Utils::Trim((*lines)[i]);
    if (line.empty()) continue;
    auto fields = Utils::SplitAtEachSpace(line);
    if (fields.size() < 2) continue;
    auto number = Utils::ParseInt32(Utils::Trim(fields[0]));
    auto time = Utils::ParseInt64(Utils::Trim(fields[1]));
    if (!number || !time) {
      Utils::ReportInputError(fn, line_no, "expected a mark number and a time in milliseconds, one space apart");
      continue;
    }
    if (!times.Add(std::make_shared<SynchTime>(*number, *time)))
      Utils::ReportInputError(fn, line_no, "mark " + std::to_string(*number) + " is listed twice; the first one is kept");
  }
  return times;
}

Synch::Stack Synch::LoadSynchFile(const std::string& fn, const SynchTimes& times) {
  std::vector<std::shared_ptr<SynchPoint>> in_file_order;
  auto lines = Utils::ReadLines(fn);
  if (!lines) {
    Utils::ReportInputError(fn, 0, "cannot be read; the timeline is empty");
    return {};
  }
  for (size_t i = 0; i < lines->size(); ++i) {
    int line_no = static_cast<int>(i) + 1;
    std::string_view line = Utils::Trim((*lines)[i]);
    if (line.empty() || line.front() == '#') continue;
    auto fields = Utils::SplitAtEachSpace(line);
    if (fields.size() < 3) continue;
    auto number = Utils::ParseInt32(Utils::Trim(fields[0]));
    auto cue = Utils::ParseInt32(Utils::Trim(fields[2]));
    if (!number || !cue) {
      Utils::ReportInputError(fn, line_no, "expected a mark number, a scene name and a cue, one space apart");
      continue;
    }
    auto mark = times.Find(*number);
    if (!mark) continue;  // an entry whose mark is not in the time file is dropped
    in_file_order.push_back(std::make_shared<SynchPoint>(mark, std::string(Utils::Trim(fields[1])), *cue));
  }
  // The stack's top is the first entry of the file.
  std::reverse(in_file_order.begin(), in_file_order.end());
  return in_file_order;
}
