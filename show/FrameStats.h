// What the show's frames cost: one row per rendered frame for the --stats
// file, and the figures of the last second of wall time for the F1 overlay.
// Knows no GL; the window measures and hands the rows over.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace StarterKit {

class FrameStats {
 public:
  struct Row {
    std::int64_t update = 0;   // the index of the update the frame shows
    std::int64_t show_ms = 0;  // its show time
    std::string scene;         // the timeline's entry at that update
    std::int32_t cue = 0;
    double update_ms = 0;  // the updates since the previous frame
    double render_ms = 0;  // the scene's drawing, finished on the GL
  };
  struct Summary {
    int frames = 0;  // in the last second
    double update_median = 0, update_max = 0;
    double render_median = 0, render_max = 0;
  };

  // keep_rows: every row is kept for the file (else only the last second's).
  explicit FrameStats(bool keep_rows = false) : keep_rows(keep_rows) {}

  // A frame finished at wall_ms (any steady millisecond clock).
  void Add(const Row& row, double wall_ms);
  // Over the frames finished in the second up to the latest one.
  Summary LastSecond() const;
  const Row* Latest() const { return recent.empty() ? nullptr : &recent.back().row; }
  const std::vector<Row>& Rows() const { return rows; }

  // The file's text: a header line, then one line per row.
  std::string Csv() const;
  // The overlay's lines for the latest frame.
  std::vector<std::string> OverlayLines() const;

 private:
  struct Recent {
    Row row;
    double wall_ms;
  };
  bool keep_rows;
  std::vector<Row> rows;
  std::deque<Recent> recent;
};

}  // namespace StarterKit
