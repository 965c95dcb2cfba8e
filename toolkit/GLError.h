// The GL error poll that drawing code calls between GL steps with a short tag.
// It reads and clears the pending GL error and never changes the flow; with
// Verbose on (the show's --gl-debug) it also prints what it read.
#pragma once

#include <string>

namespace Utils {

class GLError {
 public:
  // Calls glGetError once when Output is on; prints "GL error 0x...: tag"
  // to standard error when Verbose is on as well.
  static void Query(const std::string& msg);

  static bool Output() { return output; }
  static void SetOutput(bool on) { output = on; }
  static bool Verbose() { return verbose; }
  static void SetVerbose(bool on) { verbose = on; }

 private:
  static inline bool output = true;
  static inline bool verbose = false;
};

}  // namespace Utils
