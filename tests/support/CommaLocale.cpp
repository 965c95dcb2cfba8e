/*
 * Saves the C locale's name, switches it to the first listed locale whose decimal point really is
 * a comma, and swaps the C++ global locale for classic plus comma numpunct. The destructor puts
 * both back.
 */
#include "support/CommaLocale.h"

#include <clocale>

namespace TestSupport {

namespace {

// Decimal commas for C++ number formatting.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

}  // namespace

CommaDecimalLocale::CommaDecimalLocale() : saved_c_locale(std::setlocale(LC_ALL, nullptr)) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
      c_locale = name;
      break;
    }
  saved_global = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
}

CommaDecimalLocale::~CommaDecimalLocale() {
  std::setlocale(LC_ALL, saved_c_locale.c_str());
  std::locale::global(saved_global);
}

}  // namespace TestSupport
