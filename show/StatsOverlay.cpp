/*
 * Draws the frame statistics as yellowish text on a translucent black panel near the top left of
 * the window, placing everything in percent of the window through OverlayPainter. The panel's
 * height follows the line count: with 4 lines its bottom is 99 − 3 × 4.5 = 85.5.
 */
#include "show/StatsOverlay.h"

#include <algorithm>
#include <string>
#include <vector>

#include "show/OverlayPainter.h"

namespace StarterKit {

void DrawStatsOverlay(const FrameStats& stats, int window_width, int window_height) {
  const std::vector<std::string> lines = stats.OverlayLines();
  OverlayPainter paint(window_width, window_height);
  // Returns before drawing anything when the painter cannot write or there is nothing to show.
  if (!paint.CanWrite() || lines.empty()) return;
  // A dark panel in the top left corner, as wide as the widest line.
  constexpr double line_height = 3.0, left = 1.0, top = 99.0, margin = 0.5;
  double widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, paint.TextWidth(line, line_height));
  const double bottom = top - line_height * (static_cast<double>(lines.size()) + 0.5);
  paint.Rect(left - margin, bottom, left + widest + margin, top + margin, {0, 0, 0, 0.6f});
  for (std::size_t i = 0; i < lines.size(); ++i)
    paint.Text(lines[i], line_height, left, top - line_height * (static_cast<double>(i) + 0.5), {1, 1, 0.6f, 1});
}

}  // namespace StarterKit
