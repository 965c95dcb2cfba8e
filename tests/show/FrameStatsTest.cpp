// The frame statistics without a window: the last second's median and
// maximum, the rows of the --stats file, and the overlay's lines.
#include <gtest/gtest.h>

#include "show/FrameStats.h"

namespace {

using StarterKit::FrameStats;

FrameStats::Row RowOf(std::int64_t update, double update_ms, double render_ms, std::string scene = "nova") {
  return {update, update * 1000 / 30, std::move(scene), 1, update_ms, render_ms};
}

TEST(FrameStats, LastSecondIsTheMedianAndMaximumOfTheFramesFinishedInIt) {
  FrameStats stats;
  EXPECT_EQ(stats.LastSecond().frames, 0);
  // A slow frame well over a second ago drops out; four frames remain.
  stats.Add(RowOf(0, 50, 90), 0);
  stats.Add(RowOf(1, 1, 10), 1500);
  stats.Add(RowOf(2, 4, 30), 1600);
  stats.Add(RowOf(3, 2, 20), 2000);
  stats.Add(RowOf(4, 3, 25), 2499);
  const FrameStats::Summary s = stats.LastSecond();
  EXPECT_EQ(s.frames, 4);
  EXPECT_DOUBLE_EQ(s.update_median, 2.5);  // of 1, 2, 3, 4: between the middle two
  EXPECT_DOUBLE_EQ(s.update_max, 4);
  EXPECT_DOUBLE_EQ(s.render_median, 22.5);
  EXPECT_DOUBLE_EQ(s.render_max, 30);
  EXPECT_TRUE(stats.Rows().empty()) << "rows are kept only for a file";
}

TEST(FrameStats, TheFileHasAHeaderAndOneRowPerFrameWithOddNamesQuoted) {
  FrameStats stats(true);
  stats.Add(RowOf(30, 0.25, 12.5), 0);
  stats.Add(RowOf(31, 1.0 / 3, 8, "a,\"b\""), 33);
  EXPECT_EQ(stats.Csv(),
            "update,show_ms,scene,cue,update_ms,render_ms\n"
            "30,1000,nova,1,0.250,12.500\n"
            "31,1033,\"a,\"\"b\"\"\",1,0.333,8.000\n");
}

TEST(FrameStats, TheOverlayNamesSceneCueTimeBeatAndCosts) {
  FrameStats stats;
  EXPECT_TRUE(stats.OverlayLines().empty());
  stats.Add({3000, 109824, "ninja", -1, 0.5, 20}, 0);
  stats.Add({3001, 109857, "ninja", 1, 1.5, 30}, 33);
  EXPECT_EQ(stats.OverlayLines(), (std::vector<std::string>{
                                      "ninja, cue 1",
                                      "show time 1:49.857, beat 264 (bar 66)",
                                      "update ms: median 1.00, max 1.50",
                                      "render ms: median 25.00, max 30.00",
                                      "2 frames in the last second",
                                  }));
}

}  // namespace
