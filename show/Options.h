// The show's command line. With no option the show plays as designed:
// full screen, music, real time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "show/ShowSize.h"

namespace StarterKit {

struct Options {
  bool windowed = false;                    // --windowed
  std::string capture_dir;                  // --capture DIR: virtual clock, every frame to PNG
  int capture_every = 1;                    // --capture-every N
  std::vector<std::int64_t> capture_at;     // --capture-at T1,T2,...: only these moments, ascending, once each
  std::optional<std::int64_t> until_ms;     // --until MS
  std::optional<std::uint64_t> seed;        // --seed N
  std::string record_marks;                 // --record-marks FILE
  std::optional<std::int64_t> start_ms;     // --start MS (or the start of --scene's first entry)
  std::string start_scene;                  // --scene NAME, resolved against the timeline by Main
  std::string video_file;                   // --video FILE: virtual clock, H.264 + music in MP4 or MKV
  std::string stats_file;                   // --stats FILE: one CSV row per frame at the end
  ShowSize size;                            // --size WxH or native
  bool live = false;                        // --live: watch the show's text files and shaders, keys to pause and jump
  std::string export_shaders_dir;           // --export-shaders DIR: write the built-in shaders there and exit
  bool gl_debug = false;                    // --gl-debug
  bool help = false;                        // --help

  bool IsCapturing() const { return !capture_dir.empty(); }
  // Only chosen moments are drawn and written; the updates between them run unseen.
  bool IsCapturingMoments() const { return !capture_at.empty(); }
  bool IsRecordingVideo() const { return !video_file.empty(); }
  // Frames follow the update index, not the wall: no waiting, no sound.
  bool IsOnVirtualClock() const { return IsCapturing() || IsRecordingVideo(); }
  // The show time of the first frame drawn: --start, or the first moment of --capture-at.
  std::int64_t StartMs() const { return IsCapturingMoments() ? capture_at.front() : start_ms.value_or(0); }
};

// Parses argv[1..]; on a bad option throws std::invalid_argument with a one-line reason.
// --scene is only checked against the timeline later, when it is read.
Options ParseOptions(const std::vector<std::string>& args);
// One line per option.
std::string OptionsHelp();

}  // namespace StarterKit
