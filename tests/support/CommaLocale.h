// A user's locale with decimal commas, for the readers that must not care.
// The C++ global locale always gets a comma decimal point (no locale need be
// installed for that); the C locale gets one of the usual comma locales when
// the machine has one. Both are restored at the end of the scope.
#pragma once

#include <locale>
#include <string>

namespace TestSupport {

class CommaDecimalLocale {
 public:
  CommaDecimalLocale();
  ~CommaDecimalLocale();
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  // The C locale in force, for a test's trace.
  const std::string& CLocale() const { return c_locale; }

 private:
  std::string saved_c_locale;
  std::locale saved_global;
  std::string c_locale = "none with decimal commas installed";
};

}  // namespace TestSupport
