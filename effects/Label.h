// One label of the labelled giraffe: a line from a start point to a stop
// point in the model's own space, and a text per cue hung at the stop end.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Effects {

class Label {
 public:
  Label(const glm::vec3& start_line, const glm::vec3& stop_line, std::vector<std::string> txt);

  const glm::vec3& StartLine() const { return start_line; }
  const glm::vec3& StopLine() const { return stop_line; }
  // One text per cue number, index = cue.
  const std::vector<std::string>& Txt() const { return txt; }
  // The text for cue i, or "" for a cue without one (negative or past the last).
  const std::string& GetTxt(std::int32_t i) const;

 private:
  glm::vec3 start_line;
  glm::vec3 stop_line;
  std::vector<std::string> txt;
};

}  // namespace Effects
