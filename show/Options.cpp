/*
 * Turns the command line's words into an Options value, and refuses any option it does not know,
 * any value out of range and any combination that contradicts itself by throwing
 * std::invalid_argument with a one-line reason. ParseOptions walks the words once. The options
 * that take a value call ValueOf, NumberOf or MomentsOf, which share the index i with the loop and
 * leave it on the value they consumed, so the loop's own ++i lands on the next option. The rules
 * between options are checked only after the whole line is read, because an option's partner may
 * come later. RefuseSharedOutputs then compares the output paths, and OptionsHelp returns the
 * fixed usage text.
 */
#include "show/Options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

#include "show/Synch.h"
#include "toolkit/TextFile.h"

namespace StarterKit {

namespace {

// Needs i < args.size(). Returns the word after args[i] and moves i onto it, so the caller's loop
// step skips the value.
const std::string& ValueOf(const std::vector<std::string>& args, size_t& i) {
  // An option given last has no value to read. For example, with args {"--seed"} and i 0, 1 >= 1
  // throws "--seed needs a value" instead of reading past the end.
  if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
  return args[++i];
}

// A whole number that the option's field can hold, from least up to the
// largest value of its type: a value read wider and stored narrower would
// wrap (2^32 as an int is 0, and every frame would divide by it).
template <typename T>
T NumberOf(const std::vector<std::string>& args, size_t& i, T least, T most = std::numeric_limits<T>::max()) {
  // The reference is taken before ValueOf advances i, so the message names the option rather than
  // its value. The vector is never changed, so the reference stays valid.
  const std::string& option = args[i];
  const std::string& text = ValueOf(args, i);
  std::optional<T> n;
  if constexpr (std::is_unsigned_v<T>) {
    // The text is read at 64 bits and kept only if it fits T. For an int field, "4294967296"
    // parses but is not in range, so n stays empty and the throw below reports it.
    if (auto wide = Utils::ParseUInt64(text); wide && std::in_range<T>(*wide)) n = static_cast<T>(*wide);
  } else {
    if (auto wide = Utils::ParseInt64(text); wide && std::in_range<T>(*wide)) n = static_cast<T>(*wide);
  }
  // A parse failure, a value that does not fit T and a value outside least..most all give one
  // message. For example, "--capture-every 0" with least 1 reports the range from 1 to the int
  // maximum, followed by "not \"0\"".
  if (!n || *n < least || *n > most)
    throw std::invalid_argument(option + " expects a whole number from " + std::to_string(least) + " to " +
                                std::to_string(most) + (std::cmp_equal(most, Synch::latest_mark) ? " (24 hours)" : "") +
                                ", not \"" + text + "\"");
  return *n;
}

// Show times in ms separated by commas, in any order: sorted, each once.
std::vector<std::int64_t> MomentsOf(const std::vector<std::string>& args, size_t& i) {
  const std::string& option = args[i];
  const std::string& text = ValueOf(args, i);
  std::vector<std::int64_t> moments;
  for (std::string_view item : Utils::SplitAt(text, ',')) {
    const auto ms = Utils::ParseInt64(Utils::Trim(item));
    if (!ms || *ms < 0)
      throw std::invalid_argument(option + " expects show times in milliseconds separated by commas, each from 0 to " +
                                  std::to_string(std::numeric_limits<std::int64_t>::max()) + ", not \"" +
                                  std::string(item) + "\"");
    moments.push_back(*ms);
  }
  std::sort(moments.begin(), moments.end());
  // After sorting, equal moments sit side by side, so unique removes every repeat. The front is
  // the smallest moment, which Options::StartMs reads.
  moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
  return moments;
}

// Only text is lowered, one character at a time, and compared with end as given, so end must be
// written in lower case; "CLIP.MP4" matches ".mp4". The cast keeps a negative char away from
// tolower, which accepts only unsigned char values or EOF.
bool EndsWith(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  return true;
}

// Two outputs of one run must not write one file (or the capture folder):
// each would replace or garble what the other wrote.
void RefuseSharedOutputs(const Options& o) {
  namespace fs = std::filesystem;
  // Pairs each output's option name with its path. An output that was not given has an empty path
  // and is skipped below.
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--capture", &o.capture_dir}, {"--video", &o.video_file}, {"--stats", &o.stats_file},
      {"--record-marks", &o.record_marks}};
  // The same file under two spellings ("a.csv", "./a.csv", a link to it) is one file.
  auto plain = [](const std::string& name) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists (links, ".", "..") and keeps the
    // rest as written, so a file not yet created still compares. If it fails, only lexical
    // normalisation is used.
    fs::path p = fs::weakly_canonical(fs::absolute(name), ec);
    if (ec) p = fs::absolute(name).lexically_normal();
    return p.has_filename() ? p : p.parent_path();  // "frames/" is the folder "frames"
  };
  auto same = [&plain](const std::string& a, const std::string& b) { return plain(a) == plain(b); };
  // Each pair is compared once (j > i), and the message names the earlier output first. For
  // example, "--stats a.csv --record-marks ./a.csv" throws "--stats and --record-marks name the
  // same file, \"./a.csv\"".
  for (std::size_t i = 0; i < std::size(outputs); ++i)
    for (std::size_t j = i + 1; j < std::size(outputs); ++j)
      if (!outputs[i].second->empty() && !outputs[j].second->empty() && same(*outputs[i].second, *outputs[j].second))
        throw std::invalid_argument(std::string(outputs[i].first) + " and " + outputs[j].first + " name the same file, \"" +
                                    *outputs[j].second + "\"; each output needs its own");
}

}  // namespace

// Options are taken in any order. A repeated option overwrites the earlier value; for
// --capture-at, the later list replaces the earlier one rather than adding to it.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  // capture_every defaults to 1, so its value alone cannot tell whether --capture-every was given.
  // This flag records that for the checks after the loop.
  bool every_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--windowed") {
      o.windowed = true;
    } else if (a == "--capture") {
      o.capture_dir = ValueOf(args, i);
      if (o.capture_dir.empty()) throw std::invalid_argument("--capture needs a folder");
      // --capture, --video and --live each also set windowed, whatever else the line says.
      o.windowed = true;
    } else if (a == "--capture-every") {
      o.capture_every = NumberOf<int>(args, i, 1);
      every_given = true;
    } else if (a == "--capture-at") {
      o.capture_at = MomentsOf(args, i);
    } else if (a == "--until") {
      // --until and --start accept only 0 to Synch::latest_mark, which makes the message add "(24
      // hours)".
      o.until_ms = NumberOf<std::int64_t>(args, i, 0, Synch::latest_mark);
    } else if (a == "--seed") {
      o.seed = NumberOf<std::uint64_t>(args, i, 0);
    } else if (a == "--record-marks") {
      o.record_marks = ValueOf(args, i);
      if (o.record_marks.empty()) throw std::invalid_argument("--record-marks needs a file name");
    } else if (a == "--start") {
      o.start_ms = NumberOf<std::int64_t>(args, i, 0, Synch::latest_mark);
    } else if (a == "--scene") {
      o.start_scene = ValueOf(args, i);
      if (o.start_scene.empty()) throw std::invalid_argument("--scene needs a scene name");
      // "stop" is the only scene name refused here. Any other name is accepted now and resolved
      // against the timeline later.
      if (o.start_scene == "stop")
        throw std::invalid_argument("--scene \"stop\" is where the show ends; name a scene to begin at");
    } else if (a == "--video") {
      o.video_file = ValueOf(args, i);
      // An empty name fails this test as well, so --video needs no separate empty check.
      if (!EndsWith(o.video_file, ".mp4") && !EndsWith(o.video_file, ".mkv"))
        throw std::invalid_argument("--video expects a file name ending in .mp4 or .mkv, not \"" + o.video_file + "\"");
      o.windowed = true;
    } else if (a == "--stats") {
      o.stats_file = ValueOf(args, i);
      if (o.stats_file.empty()) throw std::invalid_argument("--stats needs a file name");
    } else if (a == "--size") {
      // ShowSize::Parse throws its own invalid_argument with the accepted range.
      o.size = ShowSize::Parse(ValueOf(args, i));
    } else if (a == "--live") {
      o.live = true;
      o.windowed = true;
    } else if (a == "--export-shaders") {
      o.export_shaders_dir = ValueOf(args, i);
      if (o.export_shaders_dir.empty()) throw std::invalid_argument("--export-shaders needs a folder");
    } else if (a == "--gl-debug") {
      o.gl_debug = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      // Any other word stops the parse, including a stray value with no option before it.
      throw std::invalid_argument("unknown option \"" + a + "\" (try --help)");
    }
  }
  // start_ms is an optional, so "--start 0" still counts as given and conflicts with --scene.
  if (o.start_ms && !o.start_scene.empty()) throw std::invalid_argument("--start and --scene cannot be combined");
  // H.264 in 4:2:0 keeps colour for 2 x 2 pixels: an odd side has no place.
  if (o.IsRecordingVideo() && !o.size.native && (o.size.width % 2 || o.size.height % 2))
    throw std::invalid_argument("--video needs an even width and height, not --size " + std::to_string(o.size.width) +
                                "x" + std::to_string(o.size.height));
  // The checks after the loop run in a fixed order, so a line with several faults is reported by
  // the first check it fails.
  if (every_given && !o.IsCapturing())
    throw std::invalid_argument("--capture-every needs --capture: it says which frames the capture writes");
  // Runs before the --capture-at checks. A line that both shares a path and misuses --capture-at
  // is told about the shared path.
  RefuseSharedOutputs(o);
  // Every combination refused below would choose frames or a start other than the sorted moments.
  if (o.IsCapturingMoments()) {
    // The moments choose the frames, and each is reached from the show's
    // beginning: every other choice of frames or start contradicts them.
    if (!o.IsCapturing()) throw std::invalid_argument("--capture-at needs --capture DIR, the folder its frames go to");
    if (every_given) throw std::invalid_argument("--capture-at and --capture-every cannot be combined");
    if (o.IsRecordingVideo()) throw std::invalid_argument("--capture-at and --video cannot be combined");
    if (o.start_ms) throw std::invalid_argument("--capture-at and --start cannot be combined");
    if (!o.start_scene.empty()) throw std::invalid_argument("--capture-at and --scene cannot be combined");
  }
  return o;
}

// Returns one fixed string. Its defaults (1280x720, 30 frames per second) are written into the
// text and are not read from ShowSize or the recording.
std::string OptionsHelp() {
  return "usage: tundrafox [options]\n"
         "  --windowed           stay in the window (1280 x 720, or --size) instead of going full screen\n"
         "  --size WxH|native    the window's creation size, also of captures and videos (1280x720); native: the\n"
         "                       display's; the picture keeps 16:9 with black bars\n"
         "  --capture DIR        play on a virtual clock, write every frame as DIR/frame_NNNNNN.png, no sound\n"
         "  --capture-every N    with --capture, write every N-th frame only\n"
         "  --capture-at T1,...  with --capture, write only the frames of the first updates at or after these show\n"
         "                       times (ms); the updates between them run unseen\n"
         "  --video FILE         play on a virtual clock and write FILE (.mp4 or .mkv): H.264 at the creation size,\n"
         "                       30 frames per second with the music\n"
         "  --until MS           end the show at the first update past MS milliseconds of show time\n"
         "  --start MS           begin the show at MS milliseconds of show time\n"
         "  --scene NAME         begin the show where the timeline first enters scene NAME\n"
         "  --stats FILE         write one CSV row per frame (update, show time, scene, cue, update and render\n"
         "                       milliseconds) to FILE when the show ends\n"
         "  --seed N             seed every random generator from N, for reproducible runs\n"
         "  --record-marks FILE  Space adds a time mark; the marks are written to FILE at the end\n"
         "  --live               windowed, and every saved change to the timeline, the sign and label texts or\n"
         "                       a shader file shows at once; Space/P pause, Left/Right marks, Page Up/Down\n"
         "                       entries, Home the beginning, period/comma step while paused, F2 the timeline\n"
         "  --export-shaders DIR write the built-in shaders as DIR/NAME.vert, .frag, .geom and exit\n"
         "  --gl-debug           print each GL error the show polls, with its tag, to standard error\n"
         "  --help               this text\n"
         "keys: F1 frame statistics, F10 full screen, F11 maximised, Escape quits\n";
}

}  // namespace StarterKit
