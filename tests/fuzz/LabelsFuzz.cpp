// The giraffe's label reader: any bytes give labels or messages, never a crash.
#include "FuzzInput.h"
#include "effects/LabelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::CarryInput(data, size);
  Effects::ReadLabelFile(Fuzz::input_name);
  return 0;
}
