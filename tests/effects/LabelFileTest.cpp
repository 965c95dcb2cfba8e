// The giraffe's label file: labels in file order, texts per cue, and lines
// that cannot be used reported with their line and skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SignGiraffMedia.h"
#include "effects/LabelFile.h"

namespace {

using Effects::Label;

// Feeds one file that mixes good lines, silently skipped lines and six malformed ones, then checks
// which labels survive and the exact report for each skipped line.
TEST(LabelFileTest, ReadsLabelsAndReportsTheLinesItSkips) {
  TestSupport::WorkDir dir;
  dir.Write("data/giraff_labels.txt",
            "\xEF\xBB\xBF# the giraffe's labels\n"                 // 1
            "0 1 2/3.5 -4 5e-1@NECK/HEAD AND EARS/@not a text\n"  // 2
            "\n"                                                // 3
            "   \n"                                             // 4
            "1 1 1/2 2 2@ONLY\r\n"                              // 5
            "1 1 1/2 2 2\n"                                     // 6: no "@"
            "1 1 1@TEXT\n"                                      // 7: one point
            "1 1 1/2 2 2/3 3 3@T\n"                             // 8: three points
            "1 1/2 2 2@T\n"                                     // 9: two numbers
            "1 1 1/ 2 2 2@T\n"                                  // 10: blank after "/"
            " 1 1 1/2 2 2@T\n"                                  // 11: blank at the start
            "1 x 1/2 2 2@T\n"                                   // 12: not a number
            "-1 0 0/-2 0 0@");                                  // 13: one empty text, no line end
  // Reports go to stderr, so they are captured around the single read and compared whole below.
  testing::internal::CaptureStderr();
  const std::vector<Label> labels = Effects::ReadLabelFile("data/giraff_labels.txt");
  const std::string err = testing::internal::GetCapturedStderr();

  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].StartLine(), glm::vec3(0, 1, 2));
  // "5e-1" comes out as 0.5, so exponent notation is read as a coordinate.
  EXPECT_EQ(labels[0].StopLine(), glm::vec3(3.5f, -4, 0.5f));
  // The part after the first "@" splits on "/", and the third text, which begins with a further
  // "@", comes out empty.
  EXPECT_EQ(labels[0].Txt(), (std::vector<std::string>{"NECK", "HEAD AND EARS", ""}));
  EXPECT_EQ(labels[1].Txt(), std::vector<std::string>{"ONLY"});
  EXPECT_EQ(labels[2].StopLine(), glm::vec3(-2, 0, 0));
  EXPECT_EQ(labels[2].Txt(), std::vector<std::string>{""});

  // Each report starts with the path and line number, counted from 1 and including the blank and
  // "#" lines.
  const std::string f = "data/giraff_labels.txt:";
  const std::string two = ": expected a start point and a stop point separated by one \"/\" before the \"@\"\n";
  const std::string three = ": expected three numbers separated by single blanks as the ";
  // Reports come in file order, one per bad line, and quote the faulty part with its leading
  // blank, so the reader trims no whitespace before checking.
  EXPECT_EQ(err, f + "6: expected start point \"/\" stop point \"@\" texts, found no \"@\"\n" +
                     f + "7" + two + f + "8" + two +
                     f + "9" + three + "start point, found \"1 1\"\n" +
                     f + "10" + three + "stop point, found \" 2 2 2\"\n" +
                     f + "11" + three + "start point, found \" 1 1 1\"\n" +
                     f + "12" + three + "start point, found \"1 x 1\"\n");
}

// GetTxt picks the text by cue and gives an empty string for any cue outside the list.
TEST(LabelFileTest, ATextBelongsToTheCueOfItsPlace) {
  const Label label({0, 0, 0}, {1, 1, 1}, {"A", " ", "C"});
  // Cues -1, 3 and 5 lie outside the three texts; " " shows that a blank text is returned as it
  // is.
  const std::pair<int, std::string> cases[] = {{-1, ""}, {0, "A"}, {1, " "}, {2, "C"}, {3, ""}, {5, ""}};
  for (const auto& [cue, text] : cases) EXPECT_EQ(label.GetTxt(cue), text) << "cue " << cue;
}

// The fresh work dir holds no file, so the read gives no labels and one line naming the path and
// the reason.
TEST(LabelFileTest, AMissingFileIsReportedAndGivesNoLabels) {
  TestSupport::WorkDir dir;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(Effects::ReadLabelFile("data/giraff_labels.txt").empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "data/giraff_labels.txt: cannot be read: no such file; expected the giraffe's labels, none are shown\n");
}

TEST(LabelFileTest, AnEmptyFileIsReportedAsAMissingOneIs) {
  for (const char* text : {"", "\xEF\xBB\xBF", " \n\t\r\n"}) {
    // A new work dir for each case keeps one case's file out of the next.
    TestSupport::WorkDir dir;
    dir.Write("data/giraff_labels.txt", text);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Effects::ReadLabelFile("data/giraff_labels.txt").empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "data/giraff_labels.txt: is empty; expected the giraffe's labels, none are shown\n")
        << "\"" << text << "\"";
  }
}

// A label saved as Latin-1 by an old editor: the line is named and each
// byte that is not UTF-8 shows as "?" rather than as some other letter.
TEST(LabelFileTest, BytesThatAreNotUtf8AreReportedAndShownAsAReplacementGlyph) {
  TestSupport::WorkDir dir;
  dir.Write("data/giraff_labels.txt",
            "0 0 0/1 1 1@NECK\n"
            "0 0 0/1 1 1@CAF\xC9/Z\xC3\xBCRICH\n"  // Latin-1, then UTF-8
            "0 0 0/1 1 1@\xC3\x89T\xC3\x89\n");
  testing::internal::CaptureStderr();
  const std::vector<Label> labels = Effects::ReadLabelFile("data/giraff_labels.txt");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "data/giraff_labels.txt:2: not UTF-8; each byte that is not is shown as \"?\"\n");
  ASSERT_EQ(labels.size(), 3u);
  // Only the bad byte becomes "?"; the label is kept, and the valid text beside it is unchanged.
  EXPECT_EQ(labels[1].Txt(), (std::vector<std::string>{"CAF?", "Z\xC3\xBCRICH"}));
  EXPECT_EQ(labels[2].Txt(), std::vector<std::string>{"\xC3\x89T\xC3\x89"});
}

// Reads the show's own file from the run directory, so any line in it that is skipped or not UTF-8
// shows up here as a report.
TEST(LabelFileTest, TheShowsLabelFileReadsWithoutAReport) {
  testing::internal::CaptureStderr();
  const std::vector<Label> labels = Effects::ReadLabelFile(KETTLE_RUN_DIR "/data/giraff_labels.txt");
  // An empty capture means no line of that file was skipped or flagged.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(labels.empty());
}

}  // namespace
