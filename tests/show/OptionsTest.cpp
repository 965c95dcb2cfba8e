// The show's numeric options: every value the field can hold is taken as it
// stands, and nothing else gets through to be wrapped on the way in.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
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
      {"--until", "86400000", 86400000},
      {"--seed", "0", 0},
      {"--seed", "9223372036854775808", 9223372036854775808ull},  // the top half of the range
      {"--seed", "18446744073709551615", 18446744073709551615ull},
  };
  for (const Accepted& c : cases) {
    const Options o = ParseOptions({c.option, c.value, "--capture", "frames"});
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
      // Past 24 hours of show time the show has ended whatever the timeline says.
      {"--until", "-1", "--until expects a whole number from 0 to 86400000 (24 hours), not \"-1\""},
      {"--until", "86400001", "--until expects a whole number from 0 to 86400000 (24 hours), not \"86400001\""},
      {"--until", "9223372036854775808",
       "--until expects a whole number from 0 to 86400000 (24 hours), not \"9223372036854775808\""},
      {"--start", "9223372036854775807",
       "--start expects a whole number from 0 to 86400000 (24 hours), not \"9223372036854775807\""},
      {"--start", "100000000000", "--start expects a whole number from 0 to 86400000 (24 hours), not \"100000000000\""},
      {"--seed", "-1", "--seed expects a whole number from 0 to 18446744073709551615, not \"-1\""},
      {"--seed", "18446744073709551616",
       "--seed expects a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
      {"--seed", "7x", "--seed expects a whole number from 0 to 18446744073709551615, not \"7x\""},
  };
  for (const Refused& c : cases) {
    try {
      ParseOptions({c.option, c.value, "--capture", "frames"});
      ADD_FAILURE() << c.option << " " << c.value << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

struct RefusedLine {
  std::vector<std::string> args;
  const char* message;
};

// Combinations that would run a show other than the one asked for, or let
// two outputs write one file.
TEST(Options, CombinationsThatCannotWorkAreRefusedNamingTheOptions) {
  namespace fs = std::filesystem;
  const fs::path here = fs::current_path();
  const RefusedLine cases[] = {
      {{"--scene", "stop"}, "--scene \"stop\" is where the show ends; name a scene to begin at"},
      {{"--capture-every", "10"}, "--capture-every needs --capture: it says which frames the capture writes"},
      {{"--record-marks", ""}, "--record-marks needs a file name"},
      {{"--stats", "out.mp4", "--video", "out.mp4"},
       "--video and --stats name the same file, \"out.mp4\"; each output needs its own"},
      {{"--stats", "a.csv", "--record-marks", "./a.csv"},
       "--stats and --record-marks name the same file, \"./a.csv\"; each output needs its own"},
      {{"--capture", "frames", "--stats", "frames/"},
       "--capture and --stats name the same file, \"frames/\"; each output needs its own"},
      {{"--record-marks", "m.txt", "--stats", (here / "m.txt").string()},
       "--stats and --record-marks name the same file, \"m.txt\"; each output needs its own"},
  };
  for (const RefusedLine& c : cases) {
    try {
      ParseOptions(c.args);
      ADD_FAILURE() << c.args[0] << " ... was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Each output on its own file is fine.
  EXPECT_NO_THROW(ParseOptions({"--capture", "frames", "--capture-every", "2", "--stats", "s.csv", "--record-marks",
                                "m.txt", "--video", "v.mp4", "--scene", "ninja"}));
}

}  // namespace
