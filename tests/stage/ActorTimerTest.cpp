// Beat arithmetic against the music's tempo, and relative time.
#include <gtest/gtest.h>

#include "stage/ActorTimer.h"

namespace {

// SetBpm is called through the class, so the tempo is reset to music_bpm before each timer is
// made; this keeps another test's tempo out of the result. A single Update at cue 0 then places
// the timer at the given show time.
ActorTimer TimerAt(std::int64_t show_time) {
  ActorTimer::SetBpm(ActorTimer::music_bpm);
  ActorTimer t;
  t.Update("nova", 0, show_time);
  return t;
}

TEST(ActorTimer, CurrentBeatRunsOneBeatAheadOfShowTime) {
  struct Case { std::int64_t time; std::int32_t beat; };
  // The pairs pin where the beat steps over by one millisecond, such as 417 still giving beat 1
  // and 418 giving 2. Time 0 gives beat 0.
  for (Case c : {Case{0, 0}, {1, 1}, {417, 1}, {418, 2}, {833, 2}, {834, 3}, {60000, 144}, {399999, 960}})
    EXPECT_EQ(TimerAt(c.time).CurrentBeat(), c.beat) << "at show time " << c.time;
}

TEST(ActorTimer, CurrentBeatMatchesExactQuotientForTheWholeShow) {
  // This checks every seventh millisecond of a 400 s show against the same quotient the formula
  // gives. ASSERT stops at the first mismatch rather than reporting thousands of them.
  for (std::int64_t t = 0; t < 400000; t += 7)
    ASSERT_EQ(TimerAt(t).CurrentBeat(),
              static_cast<std::int32_t>((t + ActorTimer::beat_period_ms) * ActorTimer::music_bpm / 60000))
        << "at " << t;
}

TEST(ActorTimer, BeatWindowIs35MsWideHalfAPeriodAfterEachMultiple) {
  struct Case { int beats; std::int64_t time; bool on; };
  // For one beat the window runs from 191 through 225 inclusive, which is 35 ms, and comes back
  // one period later at 416 + 191. For two and four beats the windows are 399 to 433 and 815 to
  // 849, repeating every 832 and 1664 ms.
  const Case cases[] = {
      {1, 0, false},   {1, 190, false}, {1, 191, true},   {1, 208, true},   {1, 225, true},
      {1, 226, false}, {1, 416 + 191, true}, {1, 416 * 100 + 226, false},
      {2, 398, false}, {2, 399, true},  {2, 433, true},   {2, 434, false},  {2, 832 + 399, true},
      {4, 814, false}, {4, 815, true},  {4, 849, true},   {4, 850, false},  {4, 1664 * 3 + 830, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimerAt(c.time).IsOnBeat(c.beats, false), c.on) << c.beats << " beat(s) at show time " << c.time;
}

TEST(ActorTimer, OverwriteDoesNotChangeTheBeatTest) {
  // This runs on and off the window at both edges, so the overwrite flag is shown to leave
  // IsOnBeat unchanged either way.
  for (std::int64_t t : {0, 191, 226, 399, 815})
    EXPECT_EQ(TimerAt(t).IsOnBeat(1, true), TimerAt(t).IsOnBeat(1, false)) << "at " << t;
}

TEST(ActorTimer, RelativeTimeStartsAtTheFirstUpdateAndRestartsOnReset) {
  ActorTimer t;
  // ResetTime before any Update does not count. The first Update at 5000 becomes relative time 0.
  t.ResetTime(100);  // overridden by the first update
  t.Update("egg", 2, 5000);
  EXPECT_EQ(t.TimeNow(), 0);
  t.Update("egg", 2, 5400);
  EXPECT_EQ(t.TimeNow(), 400);
  EXPECT_EQ(t.CurScene(), "egg");
  EXPECT_EQ(t.CurCue(), 2);
  // Resetting at 5400 moves the origin there, so 5500 later reads as 100.
  t.ResetTime(5400);
  EXPECT_EQ(t.TimeNow(), 0);
  t.Update("egg", 2, 5500);
  EXPECT_EQ(t.TimeNow(), 100);
}

// Timers whose first updates were 5000 ms apart still agree at show time 5191, because the beat
// comes from show time and not from relative time.
TEST(ActorTimer, BeatDependsOnShowTimeNotOnTheTimersStart) {
  ActorTimer::SetBpm(ActorTimer::music_bpm);
  ActorTimer early, late;
  early.Update("a", 0, 0);
  late.Update("a", 0, 5000);
  early.Update("a", 0, 5191);
  late.Update("a", 0, 5191);
  EXPECT_EQ(early.IsOnBeat(1), late.IsOnBeat(1));
  EXPECT_EQ(early.CurrentBeat(), late.CurrentBeat());
}

}  // namespace
