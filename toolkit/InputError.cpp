/*
 * Sends each input-error report to standard error, or to the innermost live InputErrorLog. The
 * logs form a stack through each one's outer pointer: constructing a log pushes it, and Release or
 * the destructor pops it.
 */
#include "toolkit/InputError.h"

#include <cstdio>

namespace Utils {

namespace {

InputErrorLog* current_log = nullptr;

void Print(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace

void ReportInputError(const std::string& file, int line, const std::string& what) {
  const std::string text = file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
  if (current_log)
    current_log->Take(text);
  else
    Print(text);
}

InputErrorLog::InputErrorLog(Mode m) : mode(m), outer(current_log) { current_log = this; }

InputErrorLog::~InputErrorLog() {
  // After Release, is_current is false, so the destructor does not restore outer a second time.
  if (is_current) current_log = outer;
}

void InputErrorLog::Take(const std::string& text) {
  lines.push_back(text);
  if (mode == Mode::Echo) Print(text);
}

void InputErrorLog::Release() {
  if (!is_current) return;
  is_current = false;
  current_log = outer;
  // The log is popped before it hands its lines on, so an outer Holding log keeps them and an
  // outer Echo log prints them.
  for (const std::string& text : lines) {
    if (outer)
      outer->Take(text);
    else
      Print(text);
  }
}

}  // namespace Utils
