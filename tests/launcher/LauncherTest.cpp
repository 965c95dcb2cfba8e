// The launcher's own steps in process: the runtime's argument vector composed
// from the command line and MONO_BUNDLED_OPTIONS, and the inflation of one
// record with its result codes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "launcher/Launcher.h"

namespace {

using Launcher::image_name;

struct VectorCase {
  const char* what;
  std::optional<std::string> options;  // MONO_BUNDLED_OPTIONS; nullopt: not set
  std::vector<std::string> args;       // the command line after the program name
  std::vector<std::string> expected;   // the vector before its null pointer
};

// Each case sets or unsets MONO_BUNDLED_OPTIONS, builds argv as main would receive it, and
// compares the composed vector. The options are split on single spaces only, so two spaces give an
// empty option, and a tab stays inside one option.
TEST(LauncherArguments, TheVectorIsProgramOptionsImageNameThenTheCommandLine) {
  const std::vector<VectorCase> cases = {
      {"options unset", std::nullopt, {"--windowed", "x"}, {"prog", image_name, "--windowed", "x"}},
      {"no command-line arguments", std::nullopt, {}, {"prog", image_name}},
      {"two options", "--verbose --list", {"a"}, {"prog", "--verbose", "--list", image_name, "a"}},
      {"two spaces: an empty option between", "--verbose  --list", {},
       {"prog", "--verbose", "", "--list", image_name}},
      {"set but empty: one empty option", "", {"a"}, {"prog", "", image_name, "a"}},
      {"leading and trailing space", " --list ", {}, {"prog", "", "--list", "", image_name}},
      {"only a space counts", "--a\t--b", {}, {"prog", "--a\t--b", image_name}},
  };
  for (const VectorCase& c : cases) {
    if (c.options)
      setenv("MONO_BUNDLED_OPTIONS", c.options->c_str(), 1);
    else
      unsetenv("MONO_BUNDLED_OPTIONS");
    // storage owns the strings that argv points into, so it must not change once argv is built, or
    // those pointers would dangle.
    std::vector<std::string> storage = {"prog"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    // A null pointer ends argv, as it ends the one main receives.
    argv.push_back(nullptr);

    // n and the composition both read the variable set just above, so they see the same options.
    const int n = Launcher::count_mono_options_args();
    int k = -1;
    char** vector = Launcher::ComposeArguments(static_cast<int>(storage.size()), argv.data(), n, k);

    // k counts the program name, the command-line arguments, n options and the image name: for
    // "two options" with {"a"} that is 2 + 2 + 1 = 5.
    EXPECT_EQ(k, static_cast<int>(storage.size()) + n + 1) << c.what;
    std::vector<std::string> got;
    for (int i = 0; i < k; ++i) got.emplace_back(vector[i]);
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(vector[k], nullptr) << c.what << ": the vector must end with a null pointer";
    // Only the pointer array is released here.
    delete[] vector;
  }
  // Unset so later tests start without a leftover option.
  unsetenv("MONO_BUNDLED_OPTIONS");
}

// Compresses at level 9 into a compressBound-sized buffer, then shrinks it to the length compress2
// reports. A failure marks the test failed instead of stopping it.
std::vector<unsigned char> Deflate(const std::string& text) {
  uLongf length = compressBound(text.size());
  std::vector<unsigned char> stream(length);
  EXPECT_EQ(compress2(stream.data(), &length, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9), Z_OK);
  stream.resize(length);
  return stream;
}

struct InflateCase {
  const char* what;
  std::string text;         // what was compressed
  long size_delta;          // the recorded size minus the true one
  int cut;                  // bytes taken off the stream's end
  bool damaged;             // first block of a kind that does not exist
  int expected_result;
  std::string expected_out;  // standard output
};

TEST(LauncherInflate, ResultCodesForExactShortLongDamagedAndCutStreams) {
  const std::string text = "The giraffe rises out of the box on the first drop. " + std::string(300, 'x');
  const std::vector<InflateCase> cases = {
      {"exact size", text, 0, 0, false, 0, ""},
      {"an empty file", "", 0, 0, false, 0, ""},
      {"inflates to fewer bytes than recorded", text, +5, 0, false, 4, ""},
      {"inflates to more bytes than recorded", text, -3, 0, false, 4, ""},
      {"much more: the buffer is reused, never overrun", text, -static_cast<long>(text.size()) + 7, 0, false, 4, ""},
      {"damaged stream: inflate's code on standard output", text, 0, 0, true, 2, "-3\n"},
      {"stream cut short", text, 0, 6, false, 2, "-5\n"},
  };
  for (const InflateCase& c : cases) {
    std::vector<unsigned char> stream = Deflate(c.text);
    // Cutting six bytes removes the four-byte checksum and two more, so inflate cannot finish and
    // reports -5.
    stream.resize(stream.size() - c.cut);
    // stream[2] is the first byte after the two-byte zlib header. Its bits 1 and 2 hold the block
    // type, and setting both gives type 3, which does not exist, so inflate reports -3.
    if (c.damaged) stream[2] |= 0x06;
    // The recorded size is the text's length plus the delta. The text is 352 bytes, so "fewer
    // bytes" records 357 and "much more" records only 7.
    const auto size = static_cast<std::uint32_t>(static_cast<long>(c.text.size()) + c.size_delta);
    // A guard byte after the buffer shows any write past its end.
    std::vector<unsigned char> buffer(size + 1, 0xA5);

    // Standard output is captured because my_inflate prints inflate's code there when the stream
    // is damaged.
    testing::internal::CaptureStdout();
    const int result = Launcher::my_inflate(stream.data(), static_cast<std::uint32_t>(stream.size()), buffer.data(),
                                            size);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, c.expected_result) << c.what;
    EXPECT_EQ(out, c.expected_out) << c.what;
    EXPECT_EQ(buffer[size], 0xA5) << c.what << ": written past the buffer";
    // The bytes are compared only on success; on a failure the buffer holds whatever was inflated
    // before the stop.
    if (result == 0) {
      EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size), c.text) << c.what;
    }
  }
}

}  // namespace
