// The show as one video file with its music, and the progress line that a
// video run rewrites on standard error while it renders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "show/Output.h"
#include "show/VideoWriter.h"

namespace StarterKit {

class VideoOutput final : public Output {
 public:
  // Opens the file at once (throws std::runtime_error with a one-line reason).
  VideoOutput(const std::string& path, const std::string& music_file, int frames_per_second, int width, int height);

  void Begin(const Start& start) override;
  bool TakeFrame(const FrameStats::Row& row, int width, int height) override;
  bool Finish() override;
  void Abandon() override { writer.reset(); }  // the part file goes with it

 private:
  // The progress line: on a terminal it rewrites itself (at most a few times
  // a second; always when last); to a file or a pipe a new line at the first
  // frame, every tenth of the show, and the last.
  void ReportProgress(bool last);

  std::string path;
  std::unique_ptr<VideoWriter> writer;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool to_terminal = false;
  int tenths_said = -1;           // the first frame says the run has begun
  std::int64_t frames_said = -1;  // the frames when the last line was said
  std::int64_t frames = 0;
  std::int64_t last_show_ms = 0;  // the latest frame's
  double progress_started_ms = -1, progress_shown_ms = -1;
};

}  // namespace StarterKit
