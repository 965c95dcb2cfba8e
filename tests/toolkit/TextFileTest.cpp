// Reading the show's text files: line ends, fields and numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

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
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // where installed, a comma decimal point must not matter
  struct Case { const char* text; std::optional<std::int64_t> value; };
  for (Case c : {Case{"42", 42}, {"-7", -7}, {"+7", 7}, {"", std::nullopt}, {"4x", std::nullopt},
                 {" 4", std::nullopt}, {"++4", std::nullopt}, {"-", std::nullopt},
                 {"9223372036854775808", std::nullopt}})
    EXPECT_EQ(Utils::ParseInt64(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(Utils::ParseInt32("2147483648"), std::nullopt);
  EXPECT_EQ(Utils::ParseFloat("-0.25"), -0.25f);
  EXPECT_EQ(Utils::ParseFloat("1e2"), 100.0f);
  EXPECT_EQ(Utils::ParseFloat("0,5"), std::nullopt);
  std::setlocale(LC_ALL, "C");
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
