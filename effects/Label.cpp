/*
 * Stores a label's two line ends and texts, and gives a cue's text or a shared empty string.
 */
#include "effects/Label.h"

namespace Effects {

Label::Label(const glm::vec3& start_line_, const glm::vec3& stop_line_, std::vector<std::string> txt_)
    : start_line(start_line_), stop_line(stop_line_), txt(std::move(txt_)) {}

const std::string& Label::GetTxt(std::int32_t i) const {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  if (i < 0 || static_cast<std::size_t>(i) >= txt.size()) return none;
  return txt[static_cast<std::size_t>(i)];
}

}  // namespace Effects
