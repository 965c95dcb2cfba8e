#include "toolkit/InputError.h"

#include <cstdio>

namespace Utils {

namespace {

InputErrorLog* current_log = nullptr;

}  // namespace

void ReportInputError(const std::string& file, int line, const std::string& what) {
  const std::string text = line > 0 ? file + ":" + std::to_string(line) + ": " + what : file + ": " + what;
  std::fprintf(stderr, "%s\n", text.c_str());
  if (current_log) current_log->lines.push_back(text);
}

InputErrorLog::InputErrorLog() : outer(current_log) { current_log = this; }

InputErrorLog::~InputErrorLog() { current_log = outer; }

}  // namespace Utils
