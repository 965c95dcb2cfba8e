#include "toolkit/InputError.h"

#include <cstdio>

namespace Utils {

namespace {

HeldInputErrors* holder = nullptr;
InputErrorLog* current_log = nullptr;

}  // namespace

void ReportInputError(const std::string& file, int line, const std::string& what) {
  const std::string text = line > 0 ? file + ":" + std::to_string(line) + ": " + what : file + ": " + what;
  if (current_log) current_log->lines.push_back(text);
  if (holder) {
    holder->Keep(text + "\n");
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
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

InputErrorLog::InputErrorLog() : outer(current_log) { current_log = this; }

InputErrorLog::~InputErrorLog() { current_log = outer; }

}  // namespace Utils
