// Seeds for the show's random generators. By default every generator is
// seeded from the clock, so runs differ; Fix makes every run the same
// (the show's --seed), handing out seed, seed + 1, ... in creation order.
#pragma once

#include <cstdint>

namespace Utils {

class RandomSeed {
 public:
  static void Fix(std::uint64_t seed);
  static bool IsFixed() { return is_fixed; }
  // The seed for the next generator created.
  static std::uint64_t Next();

 private:
  static inline bool is_fixed = false;
  static inline std::uint64_t next_seed = 0;
};

}  // namespace Utils
