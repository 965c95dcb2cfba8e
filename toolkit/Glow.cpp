#include "toolkit/Glow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <thread>

// On x86-64 the sums also come in AVX2 and FMA, taken at run time where the
// processor has them.
#if defined(__x86_64__) && defined(__GNUC__)
#define KETTLE_X86_VECTORS 1
#include <immintrin.h>
#else
#define KETTLE_X86_VECTORS 0
#endif

namespace Utils {

namespace {

// How far a pixel's taps reach, in cells: 16 columns to the left (one cell
// either way), 24 rows up and down (two cells), on the 720-row layout.
constexpr int reach_across = 1, reach_up = 2;
// The glow gathers 96 samples of a quarter and squares their sum; its
// factor is at least this. Where every sample is at least m in a channel,
// that channel of the pixel gets at least m + (24 m)^2 * this, plus the
// flash in red, green and blue.
constexpr float least_glow_factor = 0.0075f;
constexpr float glow_samples_weight = 96 * 0.25f;
// Above 1 by more than the renderer's rounding.
constexpr float past_white = 1.0f + 1.0f / 512;

// The samples: a step of this much of the picture's width or height apart,
// rows from -8 to 7 and columns from -3 to 2, each weighing a quarter.
constexpr float sample_step = 0.004f;
constexpr int first_row = -8, rows = 16;
constexpr int first_column = -3, columns = 6;
constexpr float sample_weight = 0.25f;
constexpr int channels = 4;

// A cell's values, as CellValues lays them out.
struct CellRange {
  int high_colour = 0, low_colour = 255, high_alpha = 0, low_alpha = 255;
};

// Whole-pixel taps: a line of bilinear samples `step` pixels apart, from
// `first` steps on, each `shift` pixels before the pixel's own place, as
// the two pixels either side of it weighed by how near it falls. The
// fractions are the same for every pixel of the picture.
struct Tap {
  int offset;
  float weight;
};
std::vector<Tap> Taps(int first, int count, float step, float weight, float shift) {
  std::vector<Tap> taps;
  for (int i = first; i < first + count; ++i) {
    const float p = static_cast<float>(i) * step - shift, f = std::floor(p);
    for (const Tap t : {Tap{static_cast<int>(f), weight * (1.0f - (p - f))}, Tap{static_cast<int>(f) + 1, weight * (p - f)}})
      if (t.weight != 0.0f) taps.push_back(t);
  }
  return taps;
}

// Runs of marked cells along one row of cells, as pixel columns [first, end).
struct Span {
  int first, end;
};
std::vector<Span> Spans(const std::vector<std::uint8_t>& marks, int row, int across, int cell_size, int width) {
  std::vector<Span> spans;
  const std::uint8_t* m = &marks[static_cast<size_t>(row) * across];
  for (int x = 0; x < across;) {
    if (!m[x]) {
      ++x;
      continue;
    }
    int end = x;
    while (end < across && m[end]) ++end;
    spans.push_back({x * cell_size, std::min(width, end * cell_size)});
    x = end;
  }
  return spans;
}

// The plain loops below are written for the compiler to vectorise (this
// file is built with -O3).
#if KETTLE_X86_VECTORS
bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return avx2;
}
#endif

// sums[n] = sum over the taps of weight * row[n], n in [first, end): a
// row's column sums.
void SumRowsPlain(const std::uint8_t* const* rows, const float* weights, int taps, int first, int end,
                  float* __restrict sums) {
  for (int n = first; n < end; ++n) sums[n] = 0.0f;
  for (int t = 0; t < taps; ++t) {
    const std::uint8_t* __restrict row = rows[t];
    const float w = weights[t];
    for (int n = first; n < end; ++n) sums[n] += w * static_cast<float>(row[n]);
  }
}

#if KETTLE_X86_VECTORS
// The same with AVX2 and FMA, sixteen sums at a time kept in registers over
// all the taps (the compiler widens bytes to floats poorly by itself).
// `end - first` is a multiple of 16: whole cells of whole pixels.
__attribute__((target("avx2,fma"))) void SumRowsAvx2(const std::uint8_t* const* rows, const float* weights, int taps,
                                                     int first, int end, float* __restrict sums) {
  for (int n = first; n < end; n += 16) {
    __m256 low = _mm256_setzero_ps(), high = _mm256_setzero_ps();
    for (int t = 0; t < taps; ++t) {
      const __m256 w = _mm256_broadcast_ss(&weights[t]);
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + n));
      low = _mm256_fmadd_ps(w, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)), low);
      high = _mm256_fmadd_ps(w, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(bytes, 8))), high);
    }
    _mm256_storeu_ps(sums + n, low);
    _mm256_storeu_ps(sums + n + 8, high);
  }
}
#endif

void SumRows(const std::uint8_t* const* rows, const float* weights, int taps, int first, int end, float* sums) {
#if KETTLE_X86_VECTORS
  if (HasAvx2() && (end - first) % 16 == 0) return SumRowsAvx2(rows, weights, taps, first, end, sums);
#endif
  SumRowsPlain(rows, weights, taps, first, end, sums);
}

// gathered[n] = sum over the taps of weight * sums[n + offset], n in
// [first, end): the column sums gathered along the row.
void GatherAlongPlain(const float* sums, const Tap* along, int taps, int first, int end, float* __restrict gathered) {
  for (int n = first; n < end; ++n) gathered[n] = 0.0f;
  for (int t = 0; t < taps; ++t) {
    const float* __restrict from = sums + along[t].offset * channels;
    const float w = along[t].weight;
    for (int n = first; n < end; ++n) gathered[n] += w * from[n];
  }
}

#if KETTLE_X86_VECTORS
// The same with AVX2 and FMA, sixteen at a time in registers over all the
// taps; `end - first` is a multiple of 16.
__attribute__((target("avx2,fma"))) void GatherAlongAvx2(const float* sums, const Tap* along, int taps, int first,
                                                         int end, float* __restrict gathered) {
  for (int n = first; n < end; n += 16) {
    __m256 low = _mm256_setzero_ps(), high = _mm256_setzero_ps();
    for (int t = 0; t < taps; ++t) {
      const __m256 w = _mm256_set1_ps(along[t].weight);
      const float* from = sums + n + along[t].offset * channels;
      low = _mm256_fmadd_ps(w, _mm256_loadu_ps(from), low);
      high = _mm256_fmadd_ps(w, _mm256_loadu_ps(from + 8), high);
    }
    _mm256_storeu_ps(gathered + n, low);
    _mm256_storeu_ps(gathered + n + 8, high);
  }
}
#endif

void GatherAlong(const float* sums, const Tap* along, int taps, int first, int end, float* gathered) {
#if KETTLE_X86_VECTORS
  if (HasAvx2() && (end - first) % 16 == 0) return GatherAlongAvx2(sums, along, taps, first, end, gathered);
#endif
  GatherAlongPlain(sums, along, taps, first, end, gathered);
}

// Each byte's largest and smallest value over the rows of a row of cells,
// gathered row by row (`bytes` a row): the compiler's byte-wise maxima and
// minima, a vector of bytes at a time (on x86-64 also built for AVX2).
#if KETTLE_X86_VECTORS
__attribute__((target_clones("avx2", "default")))
#endif
void CellRowRange(const std::uint8_t* __restrict row, int bytes, std::uint8_t* __restrict high,
                  std::uint8_t* __restrict low) {
  for (int n = 0; n < bytes; ++n) {
    high[n] = row[n] > high[n] ? row[n] : high[n];
    low[n] = row[n] < low[n] ? row[n] : low[n];
  }
}

}  // namespace

std::vector<std::uint8_t> Glow::CellValues(const std::uint8_t* picture, int width, int height, int cell_size) {
  const int across = (width + cell_size - 1) / cell_size, up = (height + cell_size - 1) / cell_size;
  const size_t stride = static_cast<size_t>(width) * channels;
  std::vector<std::uint8_t> cells;
  cells.reserve(static_cast<size_t>(across) * up * channels);
  std::vector<std::uint8_t> high(stride), low(stride);
  for (int cy = 0; cy < up; ++cy) {
    // Each byte of a row's largest and smallest over the cells' rows ...
    std::fill(high.begin(), high.end(), std::uint8_t{0});
    std::fill(low.begin(), low.end(), std::uint8_t{255});
    for (int y = cy * cell_size; y < std::min(height, (cy + 1) * cell_size); ++y)
      CellRowRange(picture + static_cast<size_t>(y) * stride, static_cast<int>(stride), high.data(), low.data());
    // ... then over each cell's columns, the colours together, alpha apart.
    for (int cx = 0; cx < across; ++cx) {
      CellRange r;
      for (int x = cx * cell_size; x < std::min(width, (cx + 1) * cell_size); ++x) {
        const std::uint8_t *h = &high[static_cast<size_t>(x) * channels], *l = &low[static_cast<size_t>(x) * channels];
        r.high_colour = std::max({r.high_colour, int{h[0]}, int{h[1]}, int{h[2]}});
        r.low_colour = std::min({r.low_colour, int{l[0]}, int{l[1]}, int{l[2]}});
        r.high_alpha = std::max(r.high_alpha, int{h[3]});
        r.low_alpha = std::min(r.low_alpha, int{l[3]});
      }
      for (int v : {r.high_colour, r.low_colour, r.high_alpha, r.low_alpha}) cells.push_back(static_cast<std::uint8_t>(v));
    }
  }
  return cells;
}

Glow::Plan Glow::PlanCells(const std::vector<std::uint8_t>& cells, int across, int up, float brightness) {
  const size_t n = static_cast<size_t>(across) * up;
  auto at = [across](int x, int y) { return static_cast<size_t>(y) * across + x; };
  auto glow_whitens = [](int low, float lift) {
    const float m = static_cast<float>(low) / 255.0f, sum = glow_samples_weight * m;
    return m + lift + sum * sum * least_glow_factor >= past_white;
  };
  Plan plan{std::vector<std::uint8_t>(n), std::vector<std::uint8_t>(n), std::vector<std::uint8_t>(n),
            std::vector<std::uint8_t>(n)};
  for (int y = 0; y < up; ++y)
    for (int x = 0; x < across; ++x) {
      // The footprint of the cell's pixels, clamped at the picture's edges
      // as the taps are.
      CellRange f;
      for (int v = std::max(0, y - reach_up); v <= std::min(up - 1, y + reach_up); ++v)
        for (int u = std::max(0, x - reach_across); u <= std::min(across - 1, x + reach_across); ++u) {
          const std::uint8_t* c = &cells[channels * at(u, v)];
          f.high_colour = std::max<int>(f.high_colour, c[0]);
          f.low_colour = std::min<int>(f.low_colour, c[1]);
          f.high_alpha = std::max<int>(f.high_alpha, c[2]);
          f.low_alpha = std::min<int>(f.low_alpha, c[3]);
        }
      // Without the glow each channel is the picture's plus the flash: the
      // same where the sum is 0, or where the channel is white anyway.
      const bool colour_plain =
          f.high_colour == 0 || static_cast<float>(f.low_colour) / 255.0f + brightness >= past_white;
      const bool alpha_plain = f.high_alpha == 0 || f.low_alpha == 255;
      const bool white = glow_whitens(f.low_colour, brightness) && glow_whitens(f.low_alpha, 0.0f);
      plan.plain[at(x, y)] = colour_plain && alpha_plain;
      plan.white[at(x, y)] = !plan.plain[at(x, y)] && white;
      plan.gather[at(x, y)] = !plan.plain[at(x, y)] && !white;
    }
  // A gathering cell reads the column sums of its row one cell either way
  // (a column with nothing above or below sums to 0 there).
  for (int y = 0; y < up; ++y)
    for (int x = 0; x < across; ++x) {
      bool read = false;
      for (int u = std::max(0, x - reach_across); u <= std::min(across - 1, x + reach_across); ++u)
        read = read || plan.gather[at(u, y)];
      plan.column_sums[at(x, y)] = read;
    }
  return plan;
}

void Glow::Sum(const std::uint8_t* picture, int width, int height, int cell_size, float shift, const Plan& plan,
               float* sums) {
  const int across = (width + cell_size - 1) / cell_size, up = (height + cell_size - 1) / cell_size;
  const std::vector<Tap> down =
      Taps(first_row, rows, sample_step * static_cast<float>(height), sample_weight, shift);
  const std::vector<Tap> along = Taps(first_column, columns, sample_step * static_cast<float>(width), 1.0f, shift);
  int pad = 0;  // columns a sum reaches beyond the picture's edges
  for (const Tap& t : along) pad = std::max(pad, std::abs(t.offset));
  const size_t stride = static_cast<size_t>(width) * channels;

  // A row of pixels: the column sums where a gathering cell reads them, then
  // the gathering cells' sums along the row.
  auto do_row = [&](Scratch& s, int y, const std::vector<Span>& sums_at, const std::vector<Span>& gather_at) {
    for (size_t t = 0; t < down.size(); ++t) {
      s.rows[t] = picture + static_cast<size_t>(std::clamp(y + down[t].offset, 0, height - 1)) * stride;
      s.row_weights[t] = down[t].weight / 255.0f;
    }
    float* column_sums = s.column_sums.data() + static_cast<size_t>(pad) * channels;  // column 0
    for (const Span& sp : sums_at) {
      SumRows(s.rows.data(), s.row_weights.data(), static_cast<int>(down.size()), sp.first * channels,
              sp.end * channels, column_sums);
      // Beyond the edges the taps read the edge column again.
      if (sp.first == 0)
        for (int c = 1; c <= pad; ++c)
          for (int k = 0; k < channels; ++k) column_sums[-c * channels + k] = column_sums[k];
      if (sp.end == width)
        for (int c = 0; c < pad; ++c)
          for (int k = 0; k < channels; ++k)
            column_sums[(width + c) * channels + k] = column_sums[(width - 1) * channels + k];
    }
    float* row_sums = sums + static_cast<size_t>(y) * stride;
    for (const Span& sp : gather_at)
      GatherAlong(column_sums, along.data(), static_cast<int>(along.size()), sp.first * channels, sp.end * channels,
                  row_sums);
  };

  // Rows of cells handed out one at a time, so that the workers stay busy
  // whichever rows gather.
  std::atomic<int> next_row_of_cells{0};
  auto work = [&](Scratch& s) {
    s.column_sums.assign(static_cast<size_t>(width + 2 * pad) * channels, 0.0f);
    s.rows.resize(down.size());
    s.row_weights.resize(down.size());
    for (int cy; (cy = next_row_of_cells++) < up;) {
      const auto gather_at = Spans(plan.gather, cy, across, cell_size, width);
      if (gather_at.empty()) continue;
      const auto sums_at = Spans(plan.column_sums, cy, across, cell_size, width);
      for (int y = cy * cell_size; y < std::min(height, (cy + 1) * cell_size); ++y) do_row(s, y, sums_at, gather_at);
    }
  };
  const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  scratch.resize(static_cast<size_t>(workers));
  std::vector<std::thread> helpers;
  try {
    for (int i = 1; i < workers; ++i) helpers.emplace_back(work, std::ref(scratch[static_cast<size_t>(i)]));
  } catch (const std::system_error&) {
    // No more threads to be had: the ones started and this one share the rows.
  }
  work(scratch[0]);
  for (auto& h : helpers) h.join();
}

}  // namespace Utils
