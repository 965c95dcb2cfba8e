// The creation size of the show's window, its captures and its video: the
// value of --size, and whether the GL can draw at it.
#pragma once

#include <stdexcept>
#include <string>

namespace StarterKit {

struct ShowSize {
  static constexpr int default_width = 1280, default_height = 720;
  // The smallest size holds a 16 x 9 picture; the largest is the largest
  // window SDL opens (the GL may allow less: CheckSizeFitsGL).
  static constexpr int least_width = 16, least_height = 9, most = 16384;

  int width = default_width;
  int height = default_height;
  bool native = false;  // the display's size, taken when the window opens

  // "WIDTHxHEIGHT" or "native"; anything else throws std::invalid_argument
  // with a one-line reason.
  static ShowSize Parse(const std::string& text);
};

// The GL cannot make pictures of the asked size: the run ends with status 2.
class SizeRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws SizeRefused when a width x height window is beyond the current GL
// context's largest texture or viewport.
void CheckSizeFitsGL(int width, int height);

}  // namespace StarterKit
