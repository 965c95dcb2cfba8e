/*
 * Reads the --size value and checks a size against the GL context's limits. Parse accepts
 * "native", or two digit-only sides around the first 'x', each between its least and
 * ShowSize::most.
 */
#include "show/ShowSize.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <optional>

#include "toolkit/TextFile.h"

namespace StarterKit {

namespace {

// Digits only: "+1920" or " 1080" is not how a size is written.
std::optional<int> SideOf(std::string_view text, int least) {
  // The digit test rejects signs and spaces before ParseUInt64 sees the text.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const auto n = Utils::ParseUInt64(text);
  // The range test is made at 64 bits, so a side like "99999999999" is refused before it is
  // narrowed to int.
  if (!n || *n < static_cast<std::uint64_t>(least) || *n > static_cast<std::uint64_t>(ShowSize::most))
    return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

ShowSize ShowSize::Parse(const std::string& text) {
  if (text == "native") return {.native = true};
  // Only the first 'x' splits the text. In "1920x1080x2", the height text "1080x2" fails the digit
  // test and the call throws.
  const auto x = text.find('x');
  if (x != std::string::npos) {
    const auto w = SideOf(std::string_view(text).substr(0, x), least_width);
    const auto h = SideOf(std::string_view(text).substr(x + 1), least_height);
    if (w && h) return {.width = *w, .height = *h};
  }
  throw std::invalid_argument("--size expects WIDTHxHEIGHT (from " + std::to_string(least_width) + "x" +
                              std::to_string(least_height) + " to " + std::to_string(most) + "x" +
                              std::to_string(most) + ") or native, not \"" + text + "\"");
}

// Needs a current GL context. Each side's limit is the smaller of the largest texture and that
// axis's largest viewport. For example, with a texture limit of 8192, "--size 10000x720" is
// refused.
void CheckSizeFitsGL(int width, int height) {
  GLint texture = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  const int most_w = std::min(texture, viewport[0]), most_h = std::min(texture, viewport[1]);
  if (width > most_w || height > most_h)
    throw SizeRefused("--size " + std::to_string(width) + "x" + std::to_string(height) +
                      ": this OpenGL draws pictures of at most " + std::to_string(most_w) + "x" +
                      std::to_string(most_h));
}

}  // namespace StarterKit
