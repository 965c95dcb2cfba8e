#include "show/Options.h"

#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "toolkit/TextFile.h"

namespace StarterKit {

namespace {

const std::string& ValueOf(const std::vector<std::string>& args, size_t& i) {
  if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
  return args[++i];
}

// A whole number that the option's field can hold, from least up to the
// largest value of its type: a value read wider and stored narrower would
// wrap (2^32 as an int is 0, and every frame would divide by it).
template <typename T>
T NumberOf(const std::vector<std::string>& args, size_t& i, T least) {
  const std::string& option = args[i];
  const std::string& text = ValueOf(args, i);
  std::optional<T> n;
  if constexpr (std::is_unsigned_v<T>) {
    if (auto wide = Utils::ParseUInt64(text); wide && std::in_range<T>(*wide)) n = static_cast<T>(*wide);
  } else {
    if (auto wide = Utils::ParseInt64(text); wide && std::in_range<T>(*wide)) n = static_cast<T>(*wide);
  }
  if (!n || *n < least)
    throw std::invalid_argument(option + " expects a whole number from " + std::to_string(least) + " to " +
                                std::to_string(std::numeric_limits<T>::max()) + ", not \"" + text + "\"");
  return *n;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--windowed") {
      o.windowed = true;
    } else if (a == "--capture") {
      o.capture_dir = ValueOf(args, i);
      if (o.capture_dir.empty()) throw std::invalid_argument("--capture needs a folder");
      o.windowed = true;
    } else if (a == "--capture-every") {
      o.capture_every = NumberOf<int>(args, i, 1);
    } else if (a == "--until") {
      o.until_ms = NumberOf<std::int64_t>(args, i, 0);
    } else if (a == "--seed") {
      o.seed = NumberOf<std::uint64_t>(args, i, 0);
    } else if (a == "--record-marks") {
      o.record_marks = ValueOf(args, i);
    } else if (a == "--gl-debug") {
      o.gl_debug = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      throw std::invalid_argument("unknown option \"" + a + "\" (try --help)");
    }
  }
  return o;
}

std::string OptionsHelp() {
  return "usage: tundrafox [options]\n"
         "  --windowed           stay in the 1280 x 720 window instead of going full screen\n"
         "  --capture DIR        play on a virtual clock, write every frame as DIR/frame_NNNNNN.png, no sound\n"
         "  --capture-every N    with --capture, write every N-th frame only\n"
         "  --until MS           end the show at the first update past MS milliseconds of show time\n"
         "  --seed N             seed every random generator from N, for reproducible runs\n"
         "  --record-marks FILE  Space adds a time mark; the marks are written to FILE at the end\n"
         "  --gl-debug           print each GL error the show polls, with its tag, to standard error\n"
         "  --help               this text\n"
         "keys: F10 full screen, F11 maximised, Escape quits\n";
}

}  // namespace StarterKit
