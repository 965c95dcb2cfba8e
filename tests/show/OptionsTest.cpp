// The show's numeric options: every value the field can hold is taken as it
// stands, and nothing else gets through to be wrapped on the way in.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "show/Options.h"

namespace {

using StarterKit::Options;
using StarterKit::ParseOptions;

struct Accepted {
  const char* option;
  const char* value;
  std::uint64_t stored;  // as the field holds it, widened
};

std::uint64_t Stored(const Options& o, const std::string& option) {
  if (option == "--capture-every") return static_cast<std::uint64_t>(o.capture_every);
  if (option == "--until") return static_cast<std::uint64_t>(o.until_ms.value_or(-1));
  return o.seed.value_or(0);
}

TEST(Options, EveryValueTheFieldHoldsIsTakenUnchanged) {
  const Accepted cases[] = {
      {"--capture-every", "1", 1},
      {"--capture-every", "2147483647", 2147483647},
      {"--until", "0", 0},
      {"--until", "9223372036854775807", 9223372036854775807ull},
      {"--seed", "0", 0},
      {"--seed", "9223372036854775808", 9223372036854775808ull},  // the top half of the range
      {"--seed", "18446744073709551615", 18446744073709551615ull},
  };
  for (const Accepted& c : cases) {
    const Options o = ParseOptions({c.option, c.value});
    EXPECT_EQ(Stored(o, c.option), c.stored) << c.option << " " << c.value;
  }
}

struct Refused {
  const char* option;
  const char* value;
  const char* message;
};

TEST(Options, ValuesTheFieldCannotHoldAreRefusedWithTheRange) {
  const Refused cases[] = {
      // Read as 64 bits and kept in 32, these were 0 (a division by zero),
      // -1 (every frame) and 1.
      {"--capture-every", "4294967296", "--capture-every expects a whole number from 1 to 2147483647, not \"4294967296\""},
      {"--capture-every", "4294967295", "--capture-every expects a whole number from 1 to 2147483647, not \"4294967295\""},
      {"--capture-every", "4294967297", "--capture-every expects a whole number from 1 to 2147483647, not \"4294967297\""},
      {"--capture-every", "2147483648", "--capture-every expects a whole number from 1 to 2147483647, not \"2147483648\""},
      {"--capture-every", "0", "--capture-every expects a whole number from 1 to 2147483647, not \"0\""},
      {"--until", "-1", "--until expects a whole number from 0 to 9223372036854775807, not \"-1\""},
      {"--until", "9223372036854775808",
       "--until expects a whole number from 0 to 9223372036854775807, not \"9223372036854775808\""},
      {"--seed", "-1", "--seed expects a whole number from 0 to 18446744073709551615, not \"-1\""},
      {"--seed", "18446744073709551616",
       "--seed expects a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
      {"--seed", "7x", "--seed expects a whole number from 0 to 18446744073709551615, not \"7x\""},
  };
  for (const Refused& c : cases) {
    try {
      ParseOptions({c.option, c.value});
      ADD_FAILURE() << c.option << " " << c.value << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace

namespace {

TEST(Options, CaptureAtTakesMomentsInAnyOrderEachOnce) {
  const Options o = ParseOptions({"--capture", "f", "--capture-at", "96700,0,53400,96700,9223372036854775807"});
  EXPECT_EQ(o.capture_at, (std::vector<std::int64_t>{0, 53400, 96700, 9223372036854775807}));
  EXPECT_TRUE(o.IsCapturingMoments());
  EXPECT_FALSE(ParseOptions({"--capture", "f"}).IsCapturingMoments());
}

TEST(Options, CaptureAtRefusesWhatWouldLeaveItsFramesUnclear) {
  const std::string range = "--capture-at expects show times in milliseconds separated by commas, each from 0 to "
                            "9223372036854775807, not ";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--capture", "f", "--capture-at", "100,,200"}, range + "\"\""},
      {{"--capture", "f", "--capture-at", "100,"}, range + "\"\""},
      {{"--capture", "f", "--capture-at", ""}, range + "\"\""},
      {{"--capture", "f", "--capture-at", "100,-5"}, range + "\"-5\""},
      {{"--capture", "f", "--capture-at", "1.5"}, range + "\"1.5\""},
      {{"--capture", "f", "--capture-at", "9223372036854775808"}, range + "\"9223372036854775808\""},
      {{"--capture-at", "100"}, "--capture-at needs --capture DIR, the folder its frames go to"},
      {{"--capture", "f", "--capture-at", "100", "--capture-every", "2"},
       "--capture-at and --capture-every cannot be combined"},
      {{"--capture", "f", "--capture-at", "100", "--video", "v.mp4"}, "--capture-at and --video cannot be combined"},
      {{"--capture", "f", "--capture-at", "100", "--start", "50"}, "--capture-at and --start cannot be combined"},
      {{"--capture", "f", "--capture-at", "100", "--scene", "nova"}, "--capture-at and --scene cannot be combined"},
  };
  for (const auto& c : cases) {
    try {
      ParseOptions(c.args);
      ADD_FAILURE() << testing::PrintToString(c.args) << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), c.message) << testing::PrintToString(c.args);
    }
  }
}

}  // namespace
