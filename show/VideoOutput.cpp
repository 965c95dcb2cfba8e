#include "show/VideoOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace StarterKit {

namespace {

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
}

bool VideoOutput::TakeFrame(const FrameStats::Row& row, int width, int height) {
  ++frames;
  last_show_ms = row.show_ms;
  if (!writer->Write(row.update, width, height)) return false;
  ReportProgress(false);
  return true;
}

bool VideoOutput::Finish() {
  if (!writer) return false;
  if (frames > 0) ReportProgress(true);
  return writer->Finish();
}

void VideoOutput::ReportProgress(bool last) {
  const double now = NowMs();
  if (progress_started_ms < 0) progress_started_ms = now;
  if (!last && progress_shown_ms >= 0 && now - progress_shown_ms < 500) return;
  progress_shown_ms = now;
  const double done_s = static_cast<double>(last_show_ms - start_ms) / 1000;
  const double wall_s = (now - progress_started_ms) / 1000;
  std::string total = "?", left = "?";
  if (end_ms) {
    const double total_s = static_cast<double>(*end_ms - start_ms) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", total_s);
    total = text;
    if (wall_s > 0 && done_s > 0) {
      const long long left_s = std::llround(std::max(0.0, total_s - done_s) * wall_s / done_s);
      std::snprintf(text, sizeof text, "%lld:%02lld", left_s / 60, left_s % 60);
      left = text;
    }
  }
  char line[256];
  std::snprintf(line, sizeof line, "\r%s: %.1f s of %s, %.1f frames/s, %s left   ", path.c_str(), done_s,
                total.c_str(), wall_s > 0 ? static_cast<double>(frames) / wall_s : 0.0, left.c_str());
  std::fputs(line, stderr);
  if (last) std::fputs("\n", stderr);
  std::fflush(stderr);
}

}  // namespace StarterKit
