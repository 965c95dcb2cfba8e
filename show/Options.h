// The show's command line. With no option the show plays as designed:
// full screen, music, real time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace StarterKit {

struct Options {
  bool windowed = false;                    // --windowed
  std::string capture_dir;                  // --capture DIR: virtual clock, every frame to PNG
  int capture_every = 1;                    // --capture-every N
  std::optional<std::int64_t> until_ms;     // --until MS
  std::optional<std::uint64_t> seed;        // --seed N
  std::string record_marks;                 // --record-marks FILE
  bool gl_debug = false;                    // --gl-debug
  bool help = false;                        // --help

  bool IsCapturing() const { return !capture_dir.empty(); }
};

// Parses argv[1..]; on a bad option throws std::invalid_argument with a one-line reason.
Options ParseOptions(const std::vector<std::string>& args);
// One line per option.
std::string OptionsHelp();

}  // namespace StarterKit
