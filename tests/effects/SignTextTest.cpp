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
  EXPECT_EQ(err, "data/signs.txt: cannot be read: no such file; expected the sign texts (\"scene-cue: text\" per "
                 "line), the sign stays down\n");
}

TEST(SignTextTest, AnEmptyFileIsReportedAsAMissingOneIs) {
  for (const char* text : {"", "\xEF\xBB\xBF", " \n\t\r\n"}) {
    TestSupport::WorkDir dir;
    dir.Write("data/signs.txt", text);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Effects::ReadSignText("data/signs.txt").empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "data/signs.txt: is empty; expected the sign texts (\"scene-cue: text\" per line), the sign stays down\n")
        << "\"" << text << "\"";
  }
}

// Latin-1 bytes are named and shown as "?"; a text far longer than a sign
// holds is cut at a whole character, and named.
TEST(SignTextTest, BytesThatAreNotUtf8AndOverlongTextsAreReportedAndMended) {
  const std::size_t most = Effects::max_sign_characters;
  const std::string e_acute = "\xC3\xA9";
  std::string accents;
  for (std::size_t i = 0; i < most + 1; ++i) accents += e_acute;
  TestSupport::WorkDir dir;
  dir.Write("data/signs.txt", "rariru-1: Caf\xE9\\Z\xC3\xBCrich\n"                 // 1: Latin-1, then UTF-8
                              "nova-1: " + std::string(1 << 20, 'x') + "\n"           // 2: a megabyte
                              "nova-2: " + std::string(most, 'y') + "\n"              // 3: just fits
                              "egg-0: " + accents + "\n");                            // 4: two bytes each
  testing::internal::CaptureStderr();
  const Table table = Effects::ReadSignText("data/signs.txt");
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(table.at("rariru-1"), "Caf?\\Z\xC3\xBCrich");
  EXPECT_EQ(table.at("nova-1"), std::string(most, 'x'));
  EXPECT_EQ(table.at("nova-2"), std::string(most, 'y'));
  EXPECT_EQ(table.at("egg-0"), accents.substr(0, 2 * most));
  const std::string cut = " characters (a sign holds about 4 lines of 16), found ";
  EXPECT_EQ(err, "data/signs.txt:1: not UTF-8; each byte that is not is shown as \"?\"\n"
                 "data/signs.txt:2: expected a sign text of at most 256" + cut + std::to_string(1 << 20) +
                     "; the rest is cut\n"
                 "data/signs.txt:4: expected a sign text of at most 256" + cut + "257; the rest is cut\n");
}

}  // namespace
