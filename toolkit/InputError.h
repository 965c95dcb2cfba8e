// How a user's bad file is reported: one line on standard error that names
// the file, the line (when there is one) and what was expected.
#pragma once

#include <string>
#include <vector>

namespace Utils {

// Prints "file:line: what" (or "file: what" for line 0) to standard error.
void ReportInputError(const std::string& file, int line, const std::string& what);

// While one lives, every report is also kept here (as printed, without the
// line break): a reader's caller can tell whether a file read cleanly.
class InputErrorLog {
 public:
  InputErrorLog();
  ~InputErrorLog();
  InputErrorLog(const InputErrorLog&) = delete;
  InputErrorLog& operator=(const InputErrorLog&) = delete;

  const std::vector<std::string>& Lines() const { return lines; }

 private:
  friend void ReportInputError(const std::string&, int, const std::string&);
  std::vector<std::string> lines;
  InputErrorLog* outer;
};

}  // namespace Utils
