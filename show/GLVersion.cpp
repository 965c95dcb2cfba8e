/*
 * Reads a leading major.minor pair from a GL_VERSION string and accepts 3.2 or later.
 */
#include "show/GLVersion.h"

#include <cctype>

namespace StarterKit {

namespace {

std::optional<int> LeadingNumber(std::string_view& text) {
  size_t n = 0;
  int value = 0;
  // At most six digits are read, which keeps value within int. For "1234567.0", six digits are
  // taken, "7.0" remains, and the parse fails at the dot check.
  while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n])) && n < 6) {
    value = value * 10 + (text[n] - '0');
    ++n;
  }
  if (n == 0) return std::nullopt;
  text.remove_prefix(n);
  return value;
}

}  // namespace

std::optional<GLVersion> ParseGLVersion(std::string_view text) {
  auto major = LeadingNumber(text);
  if (!major || text.empty() || text.front() != '.') return std::nullopt;
  text.remove_prefix(1);
  auto minor = LeadingNumber(text);
  if (!minor) return std::nullopt;
  return GLVersion{*major, *minor};
}

bool IsSupportedGLVersion(std::string_view text) {
  auto v = ParseGLVersion(text);
  // A major above 3 passes whatever its minor is, so 4.0 is accepted while 3.1 is not.
  return v && (v->major > 3 || (v->major == 3 && v->minor >= 2));
}

}  // namespace StarterKit
