#include "show/Options.h"

#include <stdexcept>

#include "toolkit/TextFile.h"

namespace StarterKit {

namespace {

const std::string& ValueOf(const std::vector<std::string>& args, size_t& i) {
  if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
  return args[++i];
}

std::int64_t NumberOf(const std::vector<std::string>& args, size_t& i, std::int64_t least) {
  const std::string& option = args[i];
  const std::string& text = ValueOf(args, i);
  auto n = Utils::ParseInt64(text);
  if (!n || *n < least)
    throw std::invalid_argument(option + " expects a whole number of at least " + std::to_string(least) +
                                ", not \"" + text + "\"");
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
      o.capture_every = static_cast<int>(NumberOf(args, i, 1));
    } else if (a == "--until") {
      o.until_ms = NumberOf(args, i, 0);
    } else if (a == "--seed") {
      o.seed = static_cast<std::uint64_t>(NumberOf(args, i, 0));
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
