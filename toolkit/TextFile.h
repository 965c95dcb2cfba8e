// Reading the show's small text files: lines ending at LF, CR LF or CR,
// fields split at every single white-space character, numbers parsed the same
// way whatever the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Utils {

// The file's lines without their line ends; nullopt when it cannot be read,
// and then, given why, the reason there ("no such file", "it is a named pipe,
// not a regular file", the read's error).
std::optional<std::vector<std::string>> ReadLines(const std::string& file_name, std::string* why = nullptr);
// "cannot be read: " and the reason: how every text reader begins its report.
std::string CannotBeRead(const std::string& why);

// The lines of a text without their line ends; a UTF-8 byte-order mark at
// the start of the text is dropped.
std::vector<std::string> SplitLines(std::string_view text);

// Leading and trailing white space removed.
std::string_view Trim(std::string_view text);

// Split at every single white-space character: two adjacent separators make
// an empty field, so "1  2" gives "1", "", "2".
std::vector<std::string_view> SplitAtEachSpace(std::string_view text);

// Split at every separator, pieces untrimmed: n separators give n + 1 pieces.
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

// One character of a UTF-8 text: its code and its length in bytes. A byte
// that starts no valid sequence (a stray continuation byte, a sequence cut
// short, overlong or naming a surrogate, a Latin-1 letter) is not valid and
// counts as one byte.
struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 1;
  bool valid = false;
};
Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

// What the show's readers put in place of each byte that is not UTF-8: the
// 8-bit fonts have no U+FFFD, and "?" reads as "something was here".
inline constexpr char not_utf8_glyph = '?';

// The text with each byte that is not valid UTF-8 replaced by not_utf8_glyph;
// nullopt when the text is valid as it stands.
std::optional<std::string> MendUtf8(std::string_view text);
// How a reader reports a line it mended: "not UTF-8; ...".
std::string NotUtf8Message();

// True when the lines hold nothing but white space: a file as empty as a
// missing one (a byte-order mark is gone once the lines are split).
bool IsBlankText(const std::vector<std::string>& lines);

// Whole-field decimal numbers with an optional sign; nullopt for anything
// else (empty, stray characters, out of range).
std::optional<std::int32_t> ParseInt32(std::string_view field);
std::optional<std::int64_t> ParseInt64(std::string_view field);
std::optional<std::uint64_t> ParseUInt64(std::string_view field);  // no minus sign
std::optional<float> ParseFloat(std::string_view field);

}  // namespace Utils
