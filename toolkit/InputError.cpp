#include "toolkit/InputError.h"

#include <cstdio>

namespace Utils {

void ReportInputError(const std::string& file, int line, const std::string& what) {
  if (line > 0)
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
  else
    std::fprintf(stderr, "%s: %s\n", file.c_str(), what.c_str());
}

}  // namespace Utils
