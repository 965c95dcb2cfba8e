// The timeline: both file readers, the polling rule and the capture tool's dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <optional>

#include "platform/Clock.h"
#include "show/Synch.h"
#include "show/SynchCapture.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A scratch folder with the two timeline files, and a timeline on a hand-set clock.
class SynchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kettle_synch_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }

  // Loads a timeline and returns the scene names and cues seen at the given poll times.
  std::vector<std::string> Poll(const std::string& marks, const std::string& entries,
                                const std::vector<std::int64_t>& times) {
    Synch synch;
    synch.LoadSynchFiles(Write("marks.txt", marks), Write("scenes.synch", entries));
    synch.UseClock(clock);
    clock.Set(0);
    synch.Start();
    std::vector<std::string> seen;
    for (auto t : times) {
      clock.Set(t);
      auto p = synch.GetScene();
      seen.push_back(p ? p->SceneName() + ":" + std::to_string(p->Cue()) : "none");
    }
    return seen;
  }

  fs::path dir;
  Platform::ManualClock clock;
};

using Seen = std::vector<std::string>;

TEST_F(SynchFixture, FirstEntryIsCurrentAtOnceAndLaterOnesStrictlyAfterTheirMark) {
  const std::string marks = "3\n0 500\n1 1000\n2 2000\n";
  const std::string entries = "0 rariru 0\n1 storgiraff 1\n2 stop 0\n";
  EXPECT_EQ(Poll(marks, entries, {0, 999, 1000, 1001, 2000, 2001}),
            (Seen{"rariru:0", "rariru:0", "rariru:0", "storgiraff:1", "storgiraff:1", "stop:0"}));
}

TEST_F(SynchFixture, OneEntryPerPollInFileOrderNotTimeOrder) {
  // Entry 2 names a mark earlier than entry 1's: it waits for entry 1, then
  // comes one poll later. Entries 3 and 4 share a mark: one poll each.
  const std::string marks = "x\n1 1000\n2 500\n3 3000\n";
  const std::string entries = "1 nova 0\n1 nova 1\n2 nova 2\n3 egg 1\n3 egg 2\n";
  EXPECT_EQ(Poll(marks, entries, {0, 600, 1001, 1002, 1003, 3001, 3002, 3003}),
            (Seen{"nova:0", "nova:0", "nova:1", "nova:2", "nova:2", "egg:1", "egg:2", "egg:2"}));
}

TEST_F(SynchFixture, TimeFileSkipsItsFirstLineAndBlankOrShortLines) {
  const std::string text = "0 5\n\n   \n7\n1 61234 1:1:234\n  2\t900  \n3 4 5 6\n";
  SynchTimes marks = Synch::LoadTimeFile(Write("marks.txt", text));
  ASSERT_EQ(marks.Count(), 3u);
  EXPECT_EQ(marks.Find(0), nullptr) << "the first line is the count, never a mark";
  EXPECT_EQ(marks.Find(1)->Time(), 61234);
  EXPECT_EQ(marks.Find(2)->Time(), 900);
  EXPECT_EQ(marks.Find(3)->Time(), 4);
}

TEST_F(SynchFixture, MalformedLinesAreReportedWithFileAndLineAndSkipped) {
  struct Case { std::string marks, entries, expected_message; };
  const Case cases[] = {
      {"n\n1  2\n", "", "marks.txt:2: expected a mark number and a time"},  // two spaces: empty time field
      {"n\n1 2x\n", "", "marks.txt:2: expected a mark number and a time"},
      {"n\n1 5\n1 9\n", "", "marks.txt:3: mark 1 is listed twice"},
      {"n\n1 5\n", "1 nova two\n", "scenes.synch:1: expected a mark number, a scene name and a cue"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    SynchTimes marks = Synch::LoadTimeFile(Write("marks.txt", c.marks));
    Synch::Stack entries = Synch::LoadSynchFile(Write("scenes.synch", c.entries), marks);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.expected_message), std::string::npos) << "for marks \"" << c.marks << "\": " << err;
    EXPECT_TRUE(entries.empty());
  }
  // The first of a twice-listed mark stays.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Synch::LoadTimeFile(Write("marks.txt", "n\n1 5\n1 9\n")).Find(1)->Time(), 5);
  ::testing::internal::GetCapturedStderr();
}

TEST_F(SynchFixture, SceneFileSkipsCommentsShortLinesAndUnknownMarks) {
  SynchTimes marks = Synch::LoadTimeFile(Write("marks.txt", "n\n3 100\n4 200\n"));
  const std::string text =
      "# 3 nova 2\n"
      "  3 nova 2  \n"
      "3 ninja\n"
      "9 egg 1\n"
      "\n"
      "4\tStop\t-1 extra fields\r\n";
  Synch::Stack stack = Synch::LoadSynchFile(Write("scenes.synch", text), marks);
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack.back()->SceneName(), "nova") << "the first file entry is on top";
  EXPECT_EQ(stack.back()->Cue(), 2);
  EXPECT_EQ(stack.front()->SceneName(), "Stop") << "scene names keep their case";
  EXPECT_EQ(stack.front()->Cue(), -1);
  EXPECT_EQ(stack.back()->Time(), marks.Find(3)) << "entries share the mark object";
}

TEST_F(SynchFixture, AByteOrderMarkCostsTheSceneFileNoEntry) {
  SynchTimes marks = Synch::LoadTimeFile(Write("marks.txt", "\xEF\xBB\xBF" "2\n3 100\n4 200\n"));
  ASSERT_EQ(marks.Count(), 2u);
  Synch::Stack stack = Synch::LoadSynchFile(Write("scenes.synch", "\xEF\xBB\xBF" "3 nova 2\n4 stop 0\n"), marks);
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack.back()->SceneName(), "nova");
}

TEST_F(SynchFixture, MissingFilesGiveAnEmptyTimeline) {
  ::testing::internal::CaptureStderr();
  Synch synch;
  synch.LoadSynchFiles((dir / "absent.txt").string(), (dir / "absent.synch").string());
  std::string err = ::testing::internal::GetCapturedStderr();
  synch.Start();
  EXPECT_EQ(synch.GetScene(), nullptr);
  EXPECT_NE(err.find("absent.synch: cannot be read"), std::string::npos) << err;
}

// Faults that change the show but used to pass without a word: each is
// reported once, "file[:line]: what was expected", and the reader keeps its
// behaviour (what is skipped stays skipped, what is kept stays kept).
TEST_F(SynchFixture, FaultsThatChangeTheShowAreReportedAndTheReadingIsUnchanged) {
  struct Case {
    const char* fault;
    std::string marks, entries;
    std::vector<std::string> messages;  // "M" and "S" stand for the two files
    size_t entries_kept;
  };
  const std::string none = ": expected at least one entry (mark, scene, cue) naming a time mark, found none; "
                           "the show ends at once";
  const Case cases[] = {
      {"empty time file", "", "0 rariru 0\n",
       {"M: expected the count of marks, then one mark (number, time) per line, found none", "S" + none}, 0},
      {"empty scene file", "1\n0 0\n", "", {"S" + none}, 0},
      {"missing count line", "0 0\n1 100\n", "0 rariru 0\n1 nova 0\n",
       {"M:1: expected the count of marks, found \"0 0\"; the first line is not read as a mark",
        "S:1: expected the number of a time mark, found 0, which has none; the entry is skipped"},
       1},
      {"negative time", "2\n0 0\n1 -5\n", "0 rariru 0\n",
       {"M:3: expected a time of at least 0 ms, found -5; the mark has passed when the show starts"}, 1},
      {"time out of reach", "2\n0 0\n1 9223372036854775807\n", "0 rariru 0\n1 stop 0\n",
       {"M:3: expected a time of at most 86400000 ms (24 hours), found 9223372036854775807; "
        "the show does not reach this mark"},
       2},
      {"out of order", "3\n0 0\n1 500\n2 300\n", "0 rariru 0\n1 nova 0\n2 egg 1\n1 egg 2\n",
       {"S:3: expected marks in show order, found mark 2 (300 ms) after mark 1 (500 ms); "
        "it begins only after that one"},
       4},
      {"missing mark", "1\n0 0\n", "0 rariru 0\n7 nova 0\n",
       {"S:2: expected the number of a time mark, found 7, which has none; the entry is skipped"}, 1},
      {"missing column", "2\n0 0\n1\n", "0 rariru\n0 nova 0\n",
       {"M:3: expected a mark number and a time in milliseconds, one space apart",
        "S:1: expected a mark number, a scene name and a cue, one space apart"},
       1},
      {"unknown scene", "1\n0 0\n", "0 rariru 0\n0 Nova 0\n",
       {"S:2: expected a scene of the show (rariru, nova, egg, stop), found \"Nova\"; the scene before it stays on screen"},
       2},
  };
  for (const Case& c : cases) {
    const std::string m = Write("marks.txt", c.marks), s = Write("scenes.synch", c.entries);
    ::testing::internal::CaptureStderr();
    const SynchTimes marks = Synch::LoadTimeFile(m);
    const Synch::Stack entries = Synch::LoadSynchFile(s, marks, {"rariru", "nova", "egg", "stop"});
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::string expected;
    for (const std::string& line : c.messages) expected += (line[0] == 'M' ? m : s) + line.substr(1) + "\n";
    EXPECT_EQ(err, expected) << c.fault;
    EXPECT_EQ(entries.size(), c.entries_kept) << c.fault;
  }
}

TEST_F(SynchFixture, DumpListsMarksByTimeWithClockField) {
  Write("existing.txt", "3\n12 3725001\n3 61234\n0 5\n");
  SynchCapture capture(true, (dir / "existing.txt").string());
  EXPECT_EQ(capture.NextId(), 13);
  EXPECT_EQ(capture.DumpText(), "3\n0 5 0:0:5\n3 61234 1:1:234\n12 3725001 2:5:1\n");
}

TEST_F(SynchFixture, CaptureNumbersNewMarksAndItsDumpReadsBack) {
  Write("existing.txt", "2\n17 400\n4 100\n");
  Platform::ManualClock stopwatch_clock;
  SynchCapture capture(true, (dir / "existing.txt").string());
  capture.Init();
  capture.UseClock(stopwatch_clock);
  capture.Start();
  stopwatch_clock.Set(100);  // equal time: after the mark read from the file
  capture.AddSynchPoint();
  stopwatch_clock.Set(250);
  capture.AddSynchPoint();
  EXPECT_EQ(capture.DumpText(), "4\n4 100 0:0:100\n18 100 0:0:100\n19 250 0:0:250\n17 400 0:0:400\n");

  ASSERT_TRUE(capture.DumpToFile((dir / "dump.txt").string()));
  SynchTimes back = Synch::LoadTimeFile((dir / "dump.txt").string());
  ASSERT_EQ(back.Count(), 4u);
  EXPECT_EQ(back.Find(19)->Time(), 250);

  SynchCapture fresh(false);
  EXPECT_EQ(fresh.NextId(), 0);
  EXPECT_EQ(fresh.DumpText(), "0\n");
  SynchCapture over_missing(true, (dir / "missing.txt").string());
  EXPECT_EQ(over_missing.NextId(), 1);
  // Started from marks already read, as the window does: none read gives 1.
  SynchCapture from_none{SynchTimes{}};
  EXPECT_EQ(from_none.NextId(), 1);
}

// Where --scene starts: the first update (on the 30-a-second grid) at which the
// show's own polling has made an entry of the scene current.
TEST_F(SynchFixture, SceneStartIsTheFirstUpdateAtWhichTheScenePollsCurrent) {
  Synch synch;
  synch.LoadSynchFiles(Write("marks.txt", "5\n0 0\n1 1000\n2 1000\n3 2000\n4 3000\n"),
                       Write("scenes.synch", "0 rariru 0\n1 storgiraff 0\n2 nova 0\n1 nova 1\n3 stop 0\n4 egg 0\n"));
  const struct {
    const char* scene;
    std::optional<std::int64_t> start;
  } cases[] = {
      {"rariru", 0},         // the first entry is current at once
      {"storgiraff", 1033},  // update 31: the first strictly past its mark
      {"nova", 1067},        // one entry per poll: the next update
      {"stop", 2033},
      {"egg", std::nullopt},  // after the stop: never reached
      {"Nova", std::nullopt},
      {"ninja", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(synch.SceneStart(c.scene, 30), c.start) << c.scene;
  EXPECT_EQ(Synch::UpdateTime(31, 30), 1033);
  EXPECT_EQ(Synch::UpdateTime(32, 30), 1067);
  for (auto [ms, first] : {std::pair{0, 0}, {1, 33}, {33, 33}, {34, 67}, {1033, 1033}, {1034, 1067}})
    EXPECT_EQ(Synch::FirstUpdateTimeFrom(ms, 30), first) << ms;
}

// No timeline runs the show without end: past 24 hours of show time there is
// no entry (the show ends there), and a mark out of reach is never waited
// for, however far it lies (a mark a digit too long would take billions of
// polls to walk to).
TEST_F(SynchFixture, TheShowEndsAfter24HoursWhateverTheTimelineSays) {
  const std::int64_t day = Synch::latest_mark;
  CaptureStderr();
  EXPECT_EQ(Poll("2\n0 0\n1 9223372036854775807\n", "0 rariru 0\n1 stop 0\n", {0, day, day + 1}),
            (Seen{"rariru:0", "rariru:0", "none"}));
  EXPECT_EQ(Poll("1\n0 0\n", "0 rariru 0\n", {day, day + 1}), (Seen{"rariru:0", "none"}));

  const struct {
    const char* what;
    std::string marks, entries;
    std::optional<std::int64_t> nova;  // SceneStart("nova")
    std::int64_t end;                   // EndTime
  } cases[] = {
      {"a stop a digit too far", "3\n0 0\n1 1000\n2 9223372036854775807\n", "0 rariru 0\n1 nova 0\n2 stop 0\n", 1033,
       day},
      {"no stop at all", "2\n0 0\n1 1000\n", "0 rariru 0\n1 nova 0\n", 1033, day},
      {"the last update before the end", "3\n0 0\n1 86399990\n2 86399999\n", "0 rariru 0\n1 nova 0\n2 stop 0\n",
       day, day},  // update 2592000 is at 86400000 ms, past both marks: nova first, stop on the next poll, past the day
      {"a mark at the end is never passed", "2\n0 0\n1 86400000\n", "0 rariru 0\n1 nova 0\n", std::nullopt, day},
      {"a stop before it", "3\n0 0\n1 500\n2 9223372036854775807\n", "0 rariru 0\n1 stop 0\n2 nova 0\n",
       std::nullopt, 533},
      {"marks before the start", "3\n0 0\n1 -9223372036854775807\n2 40\n", "0 rariru 0\n1 nova 0\n2 stop 0\n", 0,
       67},
  };
  for (const auto& c : cases) {
    Synch synch;
    synch.LoadSynchFiles(Write("marks.txt", c.marks), Write("scenes.synch", c.entries));
    EXPECT_EQ(synch.SceneStart("nova", 30), c.nova) << c.what;
    EXPECT_EQ(synch.EndTime(30), c.end) << c.what;
  }
  GetCapturedStderr();
  for (auto [ms, past] : {std::pair<std::int64_t, std::optional<std::int64_t>>{-5, 0}, {0, 1}, {32, 1}, {33, 2}, {34, 2},
                          {day - 1, 2592000}, {day, std::nullopt}, {INT64_MAX, std::nullopt}})
    EXPECT_EQ(Synch::FirstUpdatePast(ms, 30), past) << ms;
}

TEST_F(SynchFixture, MarksTappedAfterAStartPartWayInAreInShowTime) {
  Platform::ManualClock stopwatch_clock;
  SynchCapture capture(false);
  capture.Init();
  capture.UseClock(stopwatch_clock);
  stopwatch_clock.Set(5000);
  capture.Start(60000);
  stopwatch_clock.Set(5250);
  capture.AddSynchPoint();
  EXPECT_EQ(capture.DumpText(), "1\n0 60250 1:0:250\n");
}

TEST_F(SynchFixture, CaptureCanStartFromTheMarksTheTimelineRead) {
  Synch synch;
  synch.LoadSynchFiles(Write("marks.txt", "2\n17 400\n4 100\n"), Write("scenes.synch", "4 nova 0\n"));
  SynchCapture capture(synch.Marks());
  EXPECT_EQ(capture.NextId(), 18);
  EXPECT_EQ(capture.DumpText(), "2\n4 100 0:0:100\n17 400 0:0:400\n");
}

TEST_F(SynchFixture, DumpToAnUnwritablePlaceFailsWithoutWriting) {
  SynchCapture capture(false);
  EXPECT_FALSE(capture.DumpToFile((dir / "no" / "such" / "dir.txt").string()));
}

}  // namespace
