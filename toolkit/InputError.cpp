#include "toolkit/InputError.h"

#include <cstdio>

namespace Utils {

namespace {

HeldInputErrors* holder = nullptr;

}  // namespace

void ReportInputError(const std::string& file, int line, const std::string& what) {
  const std::string text = file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what + "\n";
  if (holder) {
    holder->Keep(text);
    return;
  }
  std::fputs(text.c_str(), stderr);
}

HeldInputErrors::HeldInputErrors() : outer(holder) { holder = this; }

HeldInputErrors::~HeldInputErrors() { holder = outer; }

void HeldInputErrors::Keep(const std::string& text) { kept += text; }

void HeldInputErrors::Release() {
  holder = outer;
  if (outer)
    outer->Keep(kept);
  else
    std::fputs(kept.c_str(), stderr);
  kept.clear();
}

}  // namespace Utils
