/*
 * Hands out seeds: consecutive values from a fixed start, or otherwise the high-resolution clock's
 * tick count.
 */
#include "toolkit/RandomSeed.h"

#include <chrono>

namespace Utils {

void RandomSeed::Fix(std::uint64_t seed) {
  is_fixed = true;
  next_seed = seed;
}

std::uint64_t RandomSeed::Next() {
  if (is_fixed) return next_seed++;
  return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace Utils
