/*
 * Draws, in percent of the window, the timeline strip and the panel of messages. The strip's scale
 * runs from 0 to the largest of end_ms, every mark's time, the show time and 1 ms, so every mark
 * and the current position fit and the scale never divides by zero. Entry spans are drawn first,
 * then mark ticks and the red position bar, then a status line above the strip.
 */
#include "show/TimelineStrip.h"

#include <algorithm>
#include <cstdio>

#include "show/OverlayPainter.h"
#include "stage/ActorTimer.h"

namespace StarterKit {

namespace {

// In percent of the window.
constexpr double strip_bottom = 1.0, strip_top = 9.0, strip_left = 1.0, strip_right = 99.0;
constexpr double label_height = 1.8, status_height = 2.4;
// Spans take turns in these colours, so neighbours stand apart.
const glm::vec4 span_colours[] = {{0.20f, 0.35f, 0.55f, 0.75f}, {0.25f, 0.45f, 0.30f, 0.75f}};

}  // namespace

void DrawTimelineStrip(const TimelineView& view, int window_width, int window_height) {
  std::int64_t end = view.end_ms.value_or(0);
  for (const auto& mark : view.marks.InOrder()) end = std::max(end, mark->Time());
  // With marks at 0 and 60000 ms, no end and the show at 10000 ms, end is 60000, and x_of(30000) =
  // 1 + 98 × 0.5 = 50.
  end = std::max<std::int64_t>({end, view.show_ms, 1});
  // Clamps to [0, end], so negative times sit at the left edge.
  const auto x_of = [&](std::int64_t ms) {
    return strip_left + (strip_right - strip_left) * static_cast<double>(std::clamp<std::int64_t>(ms, 0, end)) /
                            static_cast<double>(end);
  };

  OverlayPainter paint(window_width, window_height);
  paint.Rect(strip_left - 0.5, strip_bottom - 0.5, strip_right + 0.5, strip_top + status_height + 1.0,
             {0, 0, 0, 0.6f});
  // The entries: from their mark to the next entry's.
  for (std::size_t i = 0; i < view.entries.size(); ++i) {
    const std::int64_t from = view.entries[i]->Time()->Time();
    // Each span ends at the next entry's mark, and the last one ends at end.
    const std::int64_t to = i + 1 < view.entries.size() ? view.entries[i + 1]->Time()->Time() : end;
    const double x0 = x_of(from), x1 = x_of(to);
    // The x1 − 0.1 leaves a gap between neighbouring spans. If an out-of-order entry gives x1
    // before x0, the max still draws a sliver 0.1 wide. Spans alternate colours by index.
    paint.Rect(x0, strip_bottom + 2.5, std::max(x0 + 0.1, x1 - 0.1), strip_top - 2.0, span_colours[i % 2]);
    const std::string label = view.entries[i]->SceneName() + " " + std::to_string(view.entries[i]->Cue());
    // The label is drawn only when it is narrower than its span.
    if (paint.TextWidth(label, label_height) < x1 - x0)
      paint.Text(label, label_height, x0 + 0.2, (strip_bottom + 2.5 + strip_top - 2.0) / 2, {1, 1, 1, 1});
  }
  // The marks: ticks below the spans.
  for (const auto& mark : view.marks.InOrder()) {
    const double x = x_of(mark->Time());
    paint.Rect(x - 0.05, strip_bottom, x + 0.05, strip_bottom + 2.0, {0.9f, 0.9f, 0.9f, 0.9f});
  }
  // Where the show is.
  const double now = x_of(view.show_ms);
  paint.Rect(now - 0.15, strip_bottom, now + 0.15, strip_top, {1.0f, 0.3f, 0.2f, 1.0f});

  // Beats are counted from show time, with four to a bar: beat 9 shows as bar 3.2. The clock part
  // shows 75250 ms as "1:15.250".
  const std::int64_t beat = view.show_ms / ActorTimer::beat_period_ms;
  char status[160];
  std::snprintf(status, sizeof status, "%lld:%06.3f  %s %d  beat %lld (bar %lld.%lld)%s",
                static_cast<long long>(view.show_ms / 60000), static_cast<double>(view.show_ms % 60000) / 1000,
                view.scene.c_str(), view.cue, static_cast<long long>(beat), static_cast<long long>(beat / 4 + 1),
                static_cast<long long>(beat % 4 + 1), view.paused ? "  paused" : "");
  paint.Text(status, status_height, strip_left, strip_top + status_height / 2 + 0.2, {1, 1, 0.6f, 1});
}

void DrawMessages(const std::vector<std::string>& messages, int window_width, int window_height) {
  if (messages.empty()) return;
  OverlayPainter paint(window_width, window_height);
  constexpr double line_height = 2.4, left = 1.0, top = 88.0, margin = 0.5;
  double widest = 0;
  for (const std::string& line : messages) widest = std::max(widest, paint.TextWidth(line, line_height));
  const double bottom = top - line_height * (static_cast<double>(messages.size()) + 0.5);
  // The panel's right edge is capped at 99.5 percent, however long a message is.
  paint.Rect(left - margin, bottom, std::min(99.5, left + widest + margin), top + margin, {0.35f, 0, 0, 0.8f});
  for (std::size_t i = 0; i < messages.size(); ++i)
    paint.Text(messages[i], line_height, left, top - line_height * (static_cast<double>(i) + 0.5), {1, 1, 1, 1});
}

}  // namespace StarterKit
