// How a user's bad file is reported: one line on standard error that names
// the file, the line (when there is one) and what was expected.
#pragma once

#include <string>

namespace Utils {

// Prints "file:line: what" (or "file: what" for line 0) to standard error.
void ReportInputError(const std::string& file, int line, const std::string& what);

}  // namespace Utils
