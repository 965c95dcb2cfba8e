/*
 * Hands each frame's update index to a VideoWriter and prints progress on standard error. Progress
 * is measured as show time done out of the range from start to end, with a time-left estimate from
 * the wall-clock rate so far. Begin must come before the first frame, since it sets that range and
 * whether standard error is a terminal.
 */
#include "show/VideoOutput.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace StarterKit {

namespace {

// Only differences between readings are used, so the steady clock's epoch does not matter.
double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

VideoOutput::VideoOutput(const std::string& p, const std::string& music_file, int frames_per_second, int width,
                         int height)
    : path(p), writer(std::make_unique<VideoWriter>(p, music_file, frames_per_second, width, height)) {}

void VideoOutput::Begin(const Start& start) {
  start_ms = start.start_ms;
  end_ms = start.end_ms;
  to_terminal = isatty(STDERR_FILENO) == 1;
}

bool VideoOutput::TakeFrame(const FrameStats::Row& row, int width, int height) {
  ++frames;
  last_show_ms = row.show_ms;
  if (!writer->Write(row.update, width, height)) return false;
  // Progress is reported only after a successful write.
  ReportProgress(false);
  return true;
}

bool VideoOutput::Finish() {
  // After Abandon the writer is gone, and Finish reports failure.
  if (!writer) return false;
  if (frames > 0) ReportProgress(true);
  return writer->Finish();
}

void VideoOutput::ReportProgress(bool last) {
  const double now = NowMs();
  // Wall time counts from the first report, that is from the first frame, not from Begin.
  if (progress_started_ms < 0) progress_started_ms = now;
  const double done_s = static_cast<double>(last_show_ms - start_ms) / 1000;
  const double total_s = static_cast<double>(std::max<std::int64_t>(end_ms - start_ms, 0)) / 1000;
  if (to_terminal) {
    if (!last && progress_shown_ms >= 0 && now - progress_shown_ms < 500) return;
  } else {
    // A line per tenth: a log or a pipe is not flooded, yet shows the run moving.
    const int tenths = total_s > 0 ? static_cast<int>(std::min(10.0, std::floor(done_s * 10 / total_s))) : 0;
    // The last line is printed only when frames have been added since the previous line.
    if (last ? frames == frames_said : tenths <= tenths_said) return;
    tenths_said = tenths;
  }
  frames_said = frames;
  progress_shown_ms = now;
  const double wall_s = (now - progress_started_ms) / 1000;
  std::string left = "?";
  if (wall_s > 0 && done_s > 0) {
    // The remaining show seconds times the wall seconds per show second: with 30 s done in 60 s
    // and 120 s in total, 90 × 60 / 30 = 180 s, shown as "3:00".
    const long long left_s = std::llround(std::max(0.0, total_s - done_s) * wall_s / done_s);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", left_s / 60, left_s % 60);
    left = text;
  }
  char line[256];
  // On a terminal, a leading \r rewrites the line in place, trailing spaces cover a longer
  // previous line, and the newline comes only at the end.
  std::snprintf(line, sizeof line, "%s%s: %.1f s of %.1f s, %.1f frames/s, %s left%s", to_terminal ? "\r" : "",
                path.c_str(), done_s, total_s, wall_s > 0 ? static_cast<double>(frames) / wall_s : 0.0, left.c_str(),
                to_terminal ? (last ? "   \n" : "   ") : "\n");
  std::fputs(line, stderr);
  std::fflush(stderr);
}

}  // namespace StarterKit
