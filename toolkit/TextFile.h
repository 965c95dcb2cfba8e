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

// The file's lines without their line ends; nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& file_name);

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

// Whole-field decimal numbers with an optional sign; nullopt for anything
// else (empty, stray characters, out of range).
std::optional<std::int32_t> ParseInt32(std::string_view field);
std::optional<std::int64_t> ParseInt64(std::string_view field);
std::optional<float> ParseFloat(std::string_view field);

}  // namespace Utils
