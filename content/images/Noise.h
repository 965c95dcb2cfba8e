// Randomness that gives the same pictures on every machine: a fixed-seed
// generator whose doubles do not depend on the standard library, and value
// noise that wraps around its period so textures tile without seams.
#pragma once

#include <cstdint>
#include <vector>

namespace Content {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state(seed) {}
  std::uint64_t Next();                  // splitmix64
  double Uniform();                      // [0, 1)
  double Range(double lo, double hi);    // [lo, hi)
  int Below(int n);                      // 0 .. n - 1

 private:
  std::uint64_t state;
};

// Smooth value noise on a square lattice of `period` cells that repeats
// every `period` units in x and y; values in [0, 1].
class TileNoise {
 public:
  // Keeps lattices for `octaves` layers of Fractal (each twice as fine).
  TileNoise(std::uint64_t seed, int period, int octaves = 4);
  double At(double x, double y) const;
  // Sum of `octaves` layers (at most the constructor's), each with twice the frequency and `gain` times the
  // weight of the one before, normalised back to [0, 1]. Still tiles every
  // `period` units because every layer's period divides it.
  double Fractal(double x, double y, int octaves, double gain = 0.5) const;

 private:
  double Lattice(int level, int ix, int iy) const;
  double Sample(int level, double x, double y) const;
  int period;
  std::vector<std::vector<double>> levels;  // one lattice per octave
};

// Shortest signed difference a - b on a circle of length `period`.
double WrapDelta(double a, double b, double period);

double SmoothStep(double edge0, double edge1, double x);

}  // namespace Content
