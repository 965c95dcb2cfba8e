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
