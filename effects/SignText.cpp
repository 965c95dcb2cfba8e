#include "effects/SignText.h"

#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/InputError.h"
#include "toolkit/TextFile.h"

namespace Effects {

namespace {

constexpr char field_separator = ':';

// A key the sign holder can ever look up: a scene name, "-", and a cue in
// plain decimal (a minus sign only when negative, no leading zeros).
bool IsSignKey(std::string_view key) {
  const std::size_t dash = key.rfind('-');
  if (dash == std::string_view::npos || dash == 0) return false;
  const std::string_view cue = key.substr(dash + 1);
  const std::optional<std::int32_t> number = Utils::ParseInt32(cue);
  return number && std::to_string(*number) == cue;
}

// A text far longer than a sign holds would cost every frame it is drawn
// in (a 1 MB line made each five times slower): it is cut after
// max_sign_characters characters, and said so.
std::string CutToSignLength(const std::string& fn, int line, std::string_view text) {
  std::size_t characters = 0, cut = text.size();
  for (std::size_t i = 0; i < text.size(); i += Utils::DecodeUtf8(text, i).length)
    if (characters++ == max_sign_characters) cut = i;
  if (characters <= max_sign_characters) return std::string(text);
  Utils::ReportInputError(fn, line, "expected a sign text of at most " + std::to_string(max_sign_characters) +
                                        " characters (a sign holds about 4 lines of 16), found " +
                                        std::to_string(characters) + "; the rest is cut");
  return std::string(text.substr(0, cut));
}

}  // namespace

std::map<std::string, std::string> ReadSignText(const std::string& fn) {
  std::map<std::string, std::string> table;
  std::string why;
  const std::optional<std::vector<std::string>> lines = Utils::ReadLines(fn, &why);
  if (!lines) {
    Utils::ReportInputError(fn, 0, Utils::CannotBeRead(why) + "; expected the sign texts (\"scene-cue: text\" per "
                                   "line), the sign stays down");
    return table;
  }

  if (Utils::IsBlankText(*lines)) {
    Utils::ReportInputError(fn, 0, "is empty; expected the sign texts (\"scene-cue: text\" per line), "
                                   "the sign stays down");
    return table;
  }

  std::map<std::string, int> first_line;  // where each key was first given
  int number = 0;
  for (std::string_view line : *lines) {
    ++number;
    line = Utils::Trim(line);
    if (line.empty() || line.front() == '#') continue;
    const std::optional<std::string> mended = Utils::MendUtf8(line);
    if (mended) {
      Utils::ReportInputError(fn, number, Utils::NotUtf8Message());
      line = *mended;
    }

    const std::size_t colon = line.find(field_separator);
    if (colon == std::string_view::npos) {
      Utils::ReportInputError(fn, number, "expected \"scene-cue: text\", found no \":\"");
      continue;
    }
    const std::string key(Utils::Trim(line.substr(0, colon)));
    if (!IsSignKey(key)) {
      Utils::ReportInputError(fn, number, "expected a key of scene name, \"-\" and cue number (nova-3), found \"" +
                                              key + "\"");
      continue;
    }
    // A text ends at a second ":"; what follows it is not part of the sign.
    std::string_view text = line.substr(colon + 1);
    text = Utils::Trim(text.substr(0, text.find(field_separator)));

    const auto [at, inserted] = first_line.emplace(key, number);
    if (!inserted) {
      Utils::ReportInputError(fn, number, "expected each key once; " + key + " was given at line " +
                                              std::to_string(at->second) + ", which is kept");
      continue;
    }
    table.emplace(key, CutToSignLength(fn, number, text));
  }
  return table;
}

}  // namespace Effects
