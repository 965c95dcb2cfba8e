// The scene file reader, against a fixed set of marks (numbers 0 to 63, as
// many as a hand-tapped show has and more) and the show's scene names, then
// the timeline polled through to its last entry: any bytes give entries or
// messages, never a crash.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/Clock.h"
#include "show/Synch.h"

namespace {

const std::string& Marks() {
  static const std::string marks = [] {
    std::string text = "64\n";
    for (int i = 0; i < 64; ++i) text += std::to_string(i) + " " + std::to_string(i * 3328) + "\n";
    return text;
  }();
  return marks;
}

const std::vector<std::string> scene_names = {"rariru", "storgiraff", "nova",    "greetings",
                                              "ninja",  "egg",        "credits", "stop"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& marks = Marks();
  Fuzz::CarryInput(data, size,
                   {{"fuzz-input/marks", reinterpret_cast<const unsigned char*>(marks.data()),
                     static_cast<std::uint32_t>(marks.size())}});
  Synch synch;
  synch.LoadSynchFiles("fuzz-input/marks", Fuzz::input_name, scene_names);
  Platform::ManualClock clock;
  synch.UseClock(clock);
  synch.Start();
  clock.Set(std::numeric_limits<std::int64_t>::max());
  // One entry per poll at most; a mark at the end of time is never passed.
  for (std::size_t polls = synch.PendingCount() + 1; polls > 0; --polls) synch.GetScene();
  return 0;
}
