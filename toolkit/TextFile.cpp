/*
 * Reads text files into lines, cuts lines into fields and parses numbers from them, and checks or
 * mends UTF-8. ReadLines passes the file's text to SplitLines. Trim, SplitAtEachSpace and SplitAt
 * return views into the caller's string, which are valid only while that string lives. The number
 * parsers share ParseWhole, which is built on std::from_chars and so ignores the locale. MendUtf8
 * steps through text by the lengths that DecodeUtf8 returns.
 */
#include "toolkit/TextFile.h"

#include <charconv>

#include "platform/Files.h"

namespace Utils {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// std::from_chars takes no plus sign, so one leading '+' is dropped here. A second one, as in
// "++5", or a bare "+" gives nullopt. The whole field must be used, so "12ab" fails, and
// out-of-range values fail too. For float, from_chars also accepts "inf" and "nan", so callers
// must reject those themselves.
template <typename T>
std::optional<T> ParseWhole(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty() || field.front() == '+') return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<std::string>> ReadLines(const std::string& file_name, std::string* why) {
  const Platform::FileContents file = Platform::ReadFile(file_name);
  if (!file.Ok()) {
    if (why) *why = file.status == Platform::FileContents::Status::Missing ? "no such file" : file.error;
    return std::nullopt;
  }
  return SplitLines(file.Text());
}

std::string CannotBeRead(const std::string& why) { return "cannot be read: " + why; }

std::vector<std::string> SplitLines(std::string_view text) {
  // Editors that save UTF-8 "with signature" put a byte-order mark first; it
  // is no part of the first line.
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  std::vector<std::string> lines;
  std::string line;
  // Each CR, LF or CR LF ends one line, so "a\r\n\nb" gives "a", "", "b". A CR LF pair counts as
  // one line end.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string's contents are unspecified, so the string is cleared before it is
      // reused.
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Text after the last line end becomes a line of its own. A final line end adds no empty line,
  // and empty text gives no lines.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> SplitAtEachSpace(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  // Running i up to size() flushes the last field. So "" gives one empty field, and "1 2 " gives
  // "1", "2", "".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSpace(text[i])) {
      fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    // With no separator left, npos takes the rest of the text. Empty text gives one empty piece.
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  // at must be below text.size(). The lead byte sets how many continuation bytes follow and the
  // smallest code that length may carry. A lead byte from 0x80 to 0xBF, or 0xF8 and above, leaves
  // extra at 0 and fails.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t extra = 0;
  char32_t code = lead, smallest = 0;
  if (lead >= 0xF0 && lead < 0xF8) extra = 3, code = lead & 0x07, smallest = 0x10000;
  else if (lead >= 0xE0 && lead < 0xF0) extra = 2, code = lead & 0x0F, smallest = 0x800;
  else if (lead >= 0xC0 && lead < 0xE0) extra = 1, code = lead & 0x1F, smallest = 0x80;
  bool valid = lead < 0x80 || extra > 0;
  for (std::size_t k = 1; valid && k <= extra; ++k) {
    // Bytes past the end read as 0 and fail the continuation check. For example, 0xC3 0xA9 gives
    // (0x03 << 6) | 0x29 = 0xE9, two bytes long.
    const auto next = at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
    valid = (next & 0xC0) == 0x80;
    code = (code << 6) | (next & 0x3F);
  }
  // An overlong form such as 0xC0 0x80 yields 0, which is below 0x80, so it fails. Surrogates and
  // codes past U+10FFFF fail as well.
  valid = valid && code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
  // The default result has length 1, so callers skip exactly one bad byte and try again at the
  // next.
  if (!valid) return {};
  return {code, extra + 1, true};
}

std::optional<std::string> MendUtf8(std::string_view text) {
  std::string mended;
  bool changed = false;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    if (c.valid) {
      mended.append(text.substr(i, c.length));
    } else {
      mended += not_utf8_glyph;
      changed = true;
    }
    i += c.length;
  }
  if (!changed) return std::nullopt;
  return mended;
}

std::string NotUtf8Message() {
  return std::string("not UTF-8; each byte that is not is shown as \"") + not_utf8_glyph + "\"";
}

bool IsBlankText(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (!Trim(line).empty()) return false;
  // An empty list of lines also counts as blank.
  return true;
}

std::optional<std::int32_t> ParseInt32(std::string_view field) { return ParseWhole<std::int32_t>(field); }
std::optional<std::int64_t> ParseInt64(std::string_view field) { return ParseWhole<std::int64_t>(field); }
std::optional<std::uint64_t> ParseUInt64(std::string_view field) { return ParseWhole<std::uint64_t>(field); }
std::optional<float> ParseFloat(std::string_view field) { return ParseWhole<float>(field); }

}  // namespace Utils
