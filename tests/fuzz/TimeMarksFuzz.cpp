// The time-mark file reader: any bytes give marks or messages, never a crash;
// every mark kept is found again by its number.
#include <cstdlib>

#include "FuzzInput.h"
#include "show/Synch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::CarryInput(data, size);
  const SynchTimes times = Synch::LoadTimeFile(Fuzz::input_name);
  for (const auto& mark : times.InOrder())
    if (times.Find(mark->SpID()) != mark) std::abort();
  return 0;
}
