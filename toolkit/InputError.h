// How a user's bad file is reported: one line on standard error that names
// the file, the line (when there is one) and what was expected.
#pragma once

#include <string>
#include <vector>

namespace Utils {

// Prints "file:line: what" (or "file: what" for line 0) to standard error,
// or keeps it while a HeldInputErrors lives; an InputErrorLog gets it either way.
void ReportInputError(const std::string& file, int line, const std::string& what);

// While it lives, reports are kept instead of printed: for a file read twice
// (a first look before the show, then the show's own reading), so that each
// fault is reported once. Release prints what was kept (when the first look
// is all there will be); the destructor drops it.
class HeldInputErrors {
 public:
  HeldInputErrors();
  ~HeldInputErrors();
  HeldInputErrors(const HeldInputErrors&) = delete;
  HeldInputErrors& operator=(const HeldInputErrors&) = delete;
  void Release();
  void Keep(const std::string& text);

 private:
  std::string kept;
  HeldInputErrors* outer;
};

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
