// Reading the sign holder's texts: one entry per line, "key: text", the key
// being the scene name, "-" and the cue number (nova-3, egg--1). The text
// "<EMPTY>" lowers the sign; "\" separates the lines of a sign.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace Effects {

// The text that lowers the sign instead of showing something.
inline constexpr const char* kSignEmpty = "<EMPTY>";
// Separates the lines of a sign's text.
inline constexpr char kSignLineBreak = '\\';
// The longest sign text kept, in characters (line breaks count): many times
// what a sign shows, far below what would slow a frame down.
inline constexpr std::size_t kMaxSignCharacters = 256;

// Sign key to sign text. UTF-8 with an optional byte-order mark; lines are
// trimmed; empty lines and lines starting with "#" are comments. Lines that
// do not fit ("file:line: what was expected") and repeated keys (the first is
// kept) are reported and skipped; a file that cannot be read, or holds
// nothing, is reported and gives an empty table. Bytes that are not UTF-8
// are reported and shown as "?"; a text longer than kMaxSignCharacters is
// reported and cut.
std::map<std::string, std::string> ReadSignText(const std::string& fn);

}  // namespace Effects
