// Reading the sign holder's texts: one entry per line, "key: text", the key
// being the scene name, "-" and the cue number (nova-3, egg--1). The text
// "<EMPTY>" lowers the sign; "\" separates the lines of a sign.
#pragma once

#include <map>
#include <string>

namespace Effects {

// The text that lowers the sign instead of showing something.
inline constexpr const char* sign_empty = "<EMPTY>";
// Separates the lines of a sign's text.
inline constexpr char sign_line_break = '\\';

// Sign key to sign text. UTF-8 with an optional byte-order mark; lines are
// trimmed; empty lines and lines starting with "#" are comments. Lines that
// do not fit ("file:line: what was expected") and repeated keys (the first is
// kept) are reported and skipped; a file that cannot be read is reported and
// gives an empty table.
std::map<std::string, std::string> ReadSignText(const std::string& fn);

}  // namespace Effects
