// One entry of the show: which scene and cue begin at which mark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "show/SynchTime.h"

class SynchPoint {
 public:
  SynchPoint(std::shared_ptr<SynchTime> time, std::string scenename, std::int32_t cue)
      : time(std::move(time)), scenename(std::move(scenename)), cue(cue) {}

  // The mark is shared with every other entry that names it.
  const std::shared_ptr<SynchTime>& Time() const { return time; }
  void SetTime(std::shared_ptr<SynchTime> v) { time = std::move(v); }
  const std::string& SceneName() const { return scenename; }
  void SetSceneName(std::string v) { scenename = std::move(v); }
  std::int32_t Cue() const { return cue; }
  void SetCue(std::int32_t v) { cue = v; }

 private:
  std::shared_ptr<SynchTime> time;
  std::string scenename;
  std::int32_t cue;
};
