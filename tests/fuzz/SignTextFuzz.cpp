// The sign holder's text reader: any bytes give a table or messages, never a crash.
#include "FuzzInput.h"
#include "effects/SignText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::CarryInput(data, size);
  Effects::ReadSignText(Fuzz::input_name);
  return 0;
}
