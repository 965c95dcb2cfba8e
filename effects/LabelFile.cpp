/*
 * Turns each line of a label file into a Label. ReadLabelFile reports an unreadable or blank file,
 * skips blank and "#" lines, mends non-UTF-8 bytes with a report, and passes the rest to
 * ParseLine. ParseLine splits at the first "@", parses the two "/"-separated points before it, and
 * splits the texts at "/"; a failing line yields a message instead, so one bad line never stops
 * the rest.
 */
#include "effects/LabelFile.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "toolkit/InputError.h"
#include "toolkit/TextFile.h"

namespace Effects {

namespace {

constexpr char point_separator = '/';
constexpr char texts_mark = '@';
constexpr char text_separator = '/';

// Three finite numbers separated by single blanks, nothing else.
std::optional<glm::vec3> ParsePoint(std::string_view text) {
  const std::vector<std::string_view> fields = Utils::SplitAtEachSpace(text);
  if (fields.size() != 3) return std::nullopt;
  glm::vec3 p(0.0f);
  for (int i = 0; i < 3; ++i) {
    const std::optional<float> v = Utils::ParseFloat(fields[static_cast<std::size_t>(i)]);
    // A number that parses but is infinite or NaN makes the whole point invalid.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    p[i] = *v;
  }
  return p;
}

// The label of one line, or what was expected instead.
struct ParsedLine {
  std::optional<Label> label;
  std::string expected;
};

ParsedLine ParseLine(std::string_view line) {
  const std::size_t mark = line.find(texts_mark);
  if (mark == std::string_view::npos)
    return {std::nullopt, "expected start point \"/\" stop point \"@\" texts, found no \"@\""};

  // Example: "0 0 0/1 2 3@a/b" gives the points "0 0 0" and "1 2 3"; a second "/" before the "@"
  // fails the count.
  const std::vector<std::string_view> points = Utils::SplitAt(line.substr(0, mark), point_separator);
  if (points.size() != 2)
    return {std::nullopt, "expected a start point and a stop point separated by one \"/\" before the \"@\""};
  static constexpr const char* point_names[] = {"start point", "stop point"};
  glm::vec3 ends[2];
  for (int i = 0; i < 2; ++i) {
    const std::optional<glm::vec3> p = ParsePoint(points[static_cast<std::size_t>(i)]);
    if (!p)
      return {std::nullopt, std::string("expected three numbers separated by single blanks as the ") +
                                point_names[i] + ", found \"" + std::string(points[static_cast<std::size_t>(i)]) +
                                "\""};
    ends[i] = *p;
  }

  // Only the part up to a second "@" holds texts; the rest is ignored.
  std::string_view texts = line.substr(mark + 1);
  // With no second "@", find gives npos and substr keeps all of it.
  texts = texts.substr(0, texts.find(texts_mark));
  std::vector<std::string> txt;
  for (std::string_view t : Utils::SplitAt(texts, text_separator)) txt.emplace_back(t);
  return {Label(ends[0], ends[1], std::move(txt)), {}};
}

}  // namespace

std::vector<Label> ReadLabelFile(const std::string& fn) {
  std::vector<Label> labels;
  std::string why;
  const std::optional<std::vector<std::string>> lines = Utils::ReadLines(fn, &why);
  if (!lines) {
    Utils::ReportInputError(fn, 0, Utils::CannotBeRead(why) + "; expected the giraffe's labels, none are shown");
    return labels;
  }
  if (Utils::IsBlankText(*lines)) {
    Utils::ReportInputError(fn, 0, "is empty; expected the giraffe's labels, none are shown");
    return labels;
  }
  // Counts every line, skipped ones too, so reported numbers match the file's own line numbers.
  int number = 0;
  for (std::string_view line : *lines) {
    ++number;
    // A line of blanks counts as empty rather than as a broken label.
    if (Utils::Trim(line).empty() || line.front() == '#') continue;
    const std::optional<std::string> mended = Utils::MendUtf8(line);
    if (mended) {
      Utils::ReportInputError(fn, number, Utils::NotUtf8Message());
      // The view then points into mended, which lives through the rest of this iteration.
      line = *mended;
    }
    ParsedLine parsed = ParseLine(line);
    if (parsed.label)
      labels.push_back(std::move(*parsed.label));
    else
      Utils::ReportInputError(fn, number, parsed.expected);
  }
  return labels;
}

}  // namespace Effects
