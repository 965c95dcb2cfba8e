// The frame counter on a clock the test moves by hand.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "toolkit/Fps.h"

namespace {

void Render(Utils::Fps& fps, int frames) {
  for (int i = 0; i < frames; ++i) fps.FrameRendered();
}

TEST(Fps, NewFigureOnlyAfterMoreThanASecondWhileFramesKeepCounting) {
  // The manual clock moves only when Set is called, so every elapsed time below is exact.
  Platform::ManualClock clock;
  clock.Set(5000);
  Utils::Fps fps(clock);
  // Before Start, no interval has begun, and CalculateFps gives 0.
  EXPECT_EQ(fps.CalculateFps(), 0) << "not started: no time has passed";
  fps.Start();

  Render(fps, 27);
  clock.Set(5900);
  EXPECT_EQ(fps.CalculateFps(), 0) << "900 ms: the previous figure";
  Render(fps, 18);
  clock.Set(6000);
  EXPECT_EQ(fps.CalculateFps(), 0) << "exactly 1000 ms is not yet more than a second";
  clock.Set(6500);
  // 27 + 18 = 45 frames over 1500 ms gives 30.
  EXPECT_EQ(fps.CalculateFps(), 30) << "45 frames over 1.5 s";
  EXPECT_EQ(fps.GetFps(), 30);

  Render(fps, 10);
  clock.Set(7400);
  EXPECT_EQ(fps.CalculateFps(), 30) << "900 ms after the last figure";
  Render(fps, 9);
  clock.Set(7501);
  // 10 + 9 = 19 frames over 1001 ms is 18.98, and only the integer part, 18, is kept.
  EXPECT_EQ(fps.CalculateFps(), 18) << "19 frames over 1.001 s, integer part";
  clock.Set(9001);
  // 1500 ms have passed since the last figure with no frames, so the new figure is 0.
  EXPECT_EQ(fps.CalculateFps(), 0) << "no frames since the last figure";
}

}  // namespace
