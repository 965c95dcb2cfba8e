// How a user's bad file is reported: one line on standard error that names
// the file, the line (when there is one) and what was expected.
#pragma once

#include <string>
#include <vector>

namespace Utils {

// Prints "file:line: what" (or "file: what" for line 0) to standard error,
// and keeps it in the innermost InputErrorLog alive.
void ReportInputError(const std::string& file, int line, const std::string& what);

// While one lives, every report is kept here (as printed, without the line
// break), so that a reader's caller can tell whether a file read cleanly.
// Echoing, the report is printed as well. Holding, it is only kept: for a
// file read twice (a first look before the show, then the show's own
// reading), so that each fault is reported once; Release prints what was
// kept (when the first look is all there will be), the destructor drops it.
class InputErrorLog {
 public:
  enum class Mode { Echo, Hold };
  explicit InputErrorLog(Mode mode = Mode::Echo);
  ~InputErrorLog();
  InputErrorLog(const InputErrorLog&) = delete;
  InputErrorLog& operator=(const InputErrorLog&) = delete;

  const std::vector<std::string>& Lines() const { return lines; }
  // Holding: stops holding and hands what was kept on, to the log around
  // this one or to standard error.
  void Release();

 private:
  friend void ReportInputError(const std::string&, int, const std::string&);
  void Take(const std::string& text);

  Mode mode;
  std::vector<std::string> lines;
  InputErrorLog* outer;
  bool is_current = true;
};

}  // namespace Utils
