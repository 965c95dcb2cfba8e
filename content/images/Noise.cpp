/*
 * Deterministic randomness for the pictures. Rng steps a 64-bit counter by a fixed constant and
 * scrambles it with shifts and multiplies, so equal seeds always give equal sequences. TileNoise
 * fills one lattice per octave from its own Rng, each with twice the cells per side of the one
 * before. Sample wraps the lattice indices and blends the four corners with smoothstep weights,
 * and Fractal adds up the levels at matching doubled coordinates.
 */
#include "content/images/Noise.h"

#include <algorithm>
#include <cmath>

namespace Content {

std::uint64_t Rng::Next() {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, then scales them by 2^-53, so the largest
// result is just below 1.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
int Rng::Below(int n) { return static_cast<int>(Uniform() * n); }

TileNoise::TileNoise(std::uint64_t seed, int period, int octaves) : period(period) {
  Rng rng(seed);
  for (int level = 0, cells = period; level < octaves; ++level, cells *= 2) {
    std::vector<double> lattice(static_cast<size_t>(cells) * cells);
    for (double& v : lattice) v = rng.Uniform();
    levels.push_back(std::move(lattice));
  }
}

double TileNoise::Lattice(int level, int ix, int iy) const {
  int cells = period << level;
  // Wraps negative indices as well: with 16 cells, ix = -1 becomes 15.
  ix = ((ix % cells) + cells) % cells;
  iy = ((iy % cells) + cells) % cells;
  return levels[level][static_cast<size_t>(iy) * cells + ix];
}

double TileNoise::Sample(int level, double x, double y) const {
  double fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  double tx = SmoothStep(0, 1, x - fx), ty = SmoothStep(0, 1, y - fy);
  double top = std::lerp(Lattice(level, ix, iy), Lattice(level, ix + 1, iy), tx);
  double bottom = std::lerp(Lattice(level, ix, iy + 1), Lattice(level, ix + 1, iy + 1), tx);
  return std::lerp(top, bottom, ty);
}

double TileNoise::At(double x, double y) const { return Sample(0, x, y); }

double TileNoise::Fractal(double x, double y, int octaves, double gain) const {
  double sum = 0, weight = 1, total = 0;
  for (int level = 0; level < std::min(octaves, static_cast<int>(levels.size())); ++level) {
    double scale = static_cast<double>(1 << level);
    sum += weight * Sample(level, x * scale, y * scale);
    total += weight;
    weight *= gain;
  }
  return sum / total;
}

double WrapDelta(double a, double b, double period) {
  double d = std::fmod(a - b, period);
  // Example with period 1: a = 0.9 and b = 0.1 give 0.8, which becomes -0.2.
  if (d > period / 2) d -= period;
  if (d < -period / 2) d += period;
  return d;
}

double SmoothStep(double edge0, double edge1, double x) {
  double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

}  // namespace Content
