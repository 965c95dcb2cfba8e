// The sign text file: what becomes a sign, what is a comment, and how lines
// that cannot be used are reported.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SignGiraffMedia.h"
#include "effects/SignText.h"

namespace {

using Table = std::map<std::string, std::string>;

TEST(SignTextTest, ReadsKeysAndTextsAndReportsWhatItSkips) {
  TestSupport::WorkDir dir;
  dir.Write("data/signs.txt",
            "\xEF\xBB\xBFrariru-1: FIRST\n"        // 1: the byte-order mark is not part of the key
            "   # an indented comment\r\n"         // 2
            "\n"                                   // 3
            "no colon on this line\n"              // 4: reported
            "nova-2 : A \\ B\r"                    // 5: a lone CR ends a line too
            "nova-3:one:two\n"                     // 6: the text ends at the second ":"
            "nova-4:\n"                            // 7: an empty text is still a sign
            "  nova-5 :  <EMPTY>  \n"              // 8
            "nova-2: again\n"                      // 9: reported, line 5 kept
            "nova-03: leading zero\n"              // 10: reported, no cue is written so
            ": no key\n"                           // 11: reported
            "egg--1: negative cue\n"               // 12
            "\t\n");                               // 13
  testing::internal::CaptureStderr();
  const Table table = Effects::ReadSignText("data/signs.txt");
  const std::string err = testing::internal::GetCapturedStderr();

  const Table expected = {{"rariru-1", "FIRST"}, {"nova-2", "A \\ B"}, {"nova-3", "one"},
                          {"nova-4", ""},        {"nova-5", "<EMPTY>"}, {"egg--1", "negative cue"}};
  EXPECT_EQ(table, expected);
  EXPECT_EQ(err,
            "data/signs.txt:4: expected \"scene-cue: text\", found no \":\"\n"
            "data/signs.txt:9: expected each key once; nova-2 was given at line 5, which is kept\n"
            "data/signs.txt:10: expected a key of scene name, \"-\" and cue number (nova-3), found \"nova-03\"\n"
            "data/signs.txt:11: expected a key of scene name, \"-\" and cue number (nova-3), found \"\"\n");
}

TEST(SignTextTest, AMissingFileIsReportedAndGivesNoSigns) {
  TestSupport::WorkDir dir;
  testing::internal::CaptureStderr();
  const Table table = Effects::ReadSignText("data/signs.txt");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(err, "data/signs.txt: cannot be read; expected the sign texts (\"scene-cue: text\" per line), "
                 "the sign stays down\n");
}

}  // namespace
