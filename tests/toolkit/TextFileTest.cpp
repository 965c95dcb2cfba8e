// Reading the show's text files: line ends, fields and numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/CommaLocale.h"
#include "toolkit/TextFile.h"

namespace {

namespace fs = std::filesystem;

TEST(TextFile, LinesEndAtLfCrLfOrCr) {
  fs::path file = fs::temp_directory_path() / "kettle_textfile_lines.txt";
  std::ofstream(file, std::ios::binary) << "a\nb\r\nc\rd\n\ne";
  auto lines = Utils::ReadLines(file.string());
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  fs::remove(file);
}

TEST(TextFile, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  const std::string bom = "\xEF\xBB\xBF";
  using Lines = std::vector<std::string>;
  EXPECT_EQ(Utils::SplitLines(bom + "0 rariru 0\r\n1 nova 2"), (Lines{"0 rariru 0", "1 nova 2"}));
  EXPECT_EQ(Utils::SplitLines(bom), Lines{});
  EXPECT_EQ(Utils::SplitLines("a\n" + bom + "b"), (Lines{"a", bom + "b"})) << "only at the start of the text";
  EXPECT_EQ(Utils::SplitLines(bom + bom + "a"), (Lines{bom + "a"})) << "one mark, not every one";

  fs::path file = fs::temp_directory_path() / "kettle_textfile_bom.txt";
  std::ofstream(file, std::ios::binary) << bom << "first\nsecond\n";
  EXPECT_EQ(Utils::ReadLines(file.string()), (Lines{"first", "second"}));
  fs::remove(file);
}

TEST(TextFile, MissingFilesAndFoldersCannotBeRead) {
  EXPECT_FALSE(Utils::ReadLines("/no/such/file.txt").has_value());
  EXPECT_FALSE(Utils::ReadLines(fs::temp_directory_path().string()).has_value());
}

TEST(TextFile, EverySingleWhiteSpaceSeparatesFields) {
  using Fields = std::vector<std::string_view>;
  EXPECT_EQ(Utils::SplitAtEachSpace("1 2"), (Fields{"1", "2"}));
  EXPECT_EQ(Utils::SplitAtEachSpace("1  2"), (Fields{"1", "", "2"}));
  EXPECT_EQ(Utils::SplitAtEachSpace("1\t2 x"), (Fields{"1", "2", "x"}));
  EXPECT_EQ(Utils::SplitAtEachSpace(""), (Fields{""}));
  EXPECT_EQ(Utils::Trim(" \t a b \r\n"), "a b");
}

TEST(TextFile, NumbersAreWholeFieldsInAnyLocale) {
  TestSupport::CommaDecimalLocale commas;
  std::ostringstream probe;
  probe << 0.5;
  ASSERT_EQ(probe.str(), "0,5") << "the user's locale writes decimal commas";
  SCOPED_TRACE("C locale: " + commas.CLocale());
  struct Case { const char* text; std::optional<std::int64_t> value; };
  for (Case c : {Case{"42", 42}, {"-7", -7}, {"+7", 7}, {"", std::nullopt}, {"4x", std::nullopt},
                 {" 4", std::nullopt}, {"++4", std::nullopt}, {"-", std::nullopt},
                 {"9223372036854775808", std::nullopt}})
    EXPECT_EQ(Utils::ParseInt64(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(Utils::ParseInt32("2147483648"), std::nullopt);
  EXPECT_EQ(Utils::ParseFloat("-0.25"), -0.25f);
  EXPECT_EQ(Utils::ParseFloat("1e2"), 100.0f);
  EXPECT_EQ(Utils::ParseFloat("0,5"), std::nullopt);
}

}  // namespace

namespace {

// Bytes that are not UTF-8 (a Latin-1 file from an old editor, a cut or
// damaged sequence) become one "?" each; valid text is left alone.
TEST(TextFile, BytesThatAreNotUtf8AreMendedOneGlyphEach) {
  struct Case {
    const char* text;
    const char* mended;  // nullptr: valid as it stands
  };
  const Case cases[] = {
      {"plain text", nullptr},
      {"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x90\xB8", nullptr},  // two, three and four bytes
      {"Z\xFCrich", "Z?rich"},                                     // Latin-1
      {"\x80" "a", "?a"},                                          // a stray continuation byte
      {"ab\xE2\x82", "ab??"},                                      // cut short
      {"\xC0\xAF", "??"},                                          // overlong "/"
      {"\xED\xA0\x80", "???"},                                     // a surrogate
      {"\xF4\x90\x80\x80", "????"},                                // past U+10FFFF
  };
  for (const Case& c : cases) {
    const std::optional<std::string> mended = Utils::MendUtf8(c.text);
    if (c.mended)
      EXPECT_EQ(mended, std::optional<std::string>(c.mended)) << c.text;
    else
      EXPECT_EQ(mended, std::nullopt) << c.text;
  }
}

}  // namespace
