/*
 * Keeps per-frame timing rows and a one-second sliding window of them by wall time. The window
 * yields the medians and maxima for an overlay, and the kept rows become CSV text. Add trims only
 * from the front, so the window relies on wall_ms never going back.
 */
#include "show/FrameStats.h"

#include <algorithm>
#include <cstdio>

#include "stage/ActorTimer.h"

namespace StarterKit {

namespace {

constexpr double window_ms = 1000;

// The values are taken by copy because nth_element reorders them. For an even count it averages
// the element at mid with the largest element below it: for {4,1,3,2}, mid holds 3 and the largest
// below is 2, giving 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  if (values.size() % 2) return values[mid];
  const double upper = values[mid];
  return (*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid)) + upper) / 2;
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // Each quote is doubled inside the surrounding quotes, so a"b becomes "a""b".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Format(const char* format, double a, double b) {
  char text[96];
  // Text longer than 95 characters is cut off, and snprintf still ends it with a terminator.
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

void FrameStats::Add(const Row& row, double wall_ms) {
  if (keep_rows) rows.push_back(row);
  // The row is pushed before trimming, so front() is never read on an empty deque and the newest
  // frame always stays. A frame at 1000 drops once one arrives at 2000 or later.
  recent.push_back({row, wall_ms});
  while (recent.front().wall_ms <= wall_ms - window_ms) recent.pop_front();
}

FrameStats::Summary FrameStats::LastSecond() const {
  Summary s;
  std::vector<double> updates, renders;
  for (const Recent& r : recent) {
    updates.push_back(r.row.update_ms);
    renders.push_back(r.row.render_ms);
  }
  s.frames = static_cast<int>(recent.size());
  // With no frames every figure stays zero, and max_element below is never given an empty range.
  if (s.frames == 0) return s;
  s.update_median = Median(updates);
  s.update_max = *std::max_element(updates.begin(), updates.end());
  s.render_median = Median(renders);
  s.render_max = *std::max_element(renders.begin(), renders.end());
  return s;
}

std::string FrameStats::Csv() const {
  std::string text = "update,show_ms,scene,cue,update_ms,render_ms\n";
  for (const Row& r : rows) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, ",%d,%.3f,%.3f\n", r.cue, r.update_ms, r.render_ms);
    // The scene goes through Field because a name may hold a comma or quote. The update_ms and
    // render_ms timings are written with three decimals.
    text += std::to_string(r.update) + "," + std::to_string(r.show_ms) + "," + Field(r.scene) + numbers;
  }
  return text;
}

std::vector<std::string> FrameStats::OverlayLines() const {
  const Row* latest = Latest();
  if (!latest) return {};
  const Summary s = LastSecond();
  const std::int64_t t = latest->show_ms;
  // A show time of 125432 ms reads as 2:05.432. The bar count treats four beats as one bar.
  const std::int64_t beat = t / ActorTimer::beat_period_ms;
  char clock[160];
  std::snprintf(clock, sizeof clock, "%lld:%02lld.%03lld, beat %lld (bar %lld)", static_cast<long long>(t / 60000),
                static_cast<long long>(t / 1000 % 60), static_cast<long long>(t % 1000), static_cast<long long>(beat),
                static_cast<long long>(beat / 4));
  return {
      latest->scene + ", cue " + std::to_string(latest->cue),
      std::string("show time ") + clock,
      Format("update ms: median %.2f, max %.2f", s.update_median, s.update_max),
      Format("render ms: median %.2f, max %.2f", s.render_median, s.render_max),
      std::to_string(s.frames) + " frames in the last second",
  };
}

}  // namespace StarterKit
