#include "content/images/Sprites.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/images/Noise.h"

namespace Content {

namespace {

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t)}; }

// Calls shade(u, v) for every pixel with u, v in [0, 1) and stores the
// straight-alpha colour it returns.
template <typename Shade>
void ShadePixels(Canvas& c, Shade shade) {
  c.Flush();
  for (int y = 0; y < c.Height(); ++y) {
    std::uint32_t* row = c.Row(y);
    for (int x = 0; x < c.Width(); ++x) {
      auto [rgb, a] = shade((x + 0.5) / c.Width(), (y + 0.5) / c.Height());
      row[x] = PremultipliedPixel(rgb.r, rgb.g, rgb.b, a);
    }
  }
  c.MarkDirty();
}

}  // namespace

void PaintGiraffeSkin(Canvas& c) {
  // Reticulated coat: polygonal patches (cells of a wrapped Voronoi diagram of
  // jittered points) separated by a cream net, with warped, slightly ragged
  // borders. Distances wrap around the unit square, so the coat tiles.
  Rng rng(0x61AFF);
  struct Patch {
    double x, y;
    Rgb colour;
  };
  std::vector<Patch> patches;
  const int across = 6, down = 6;
  for (int j = 0; j < down; ++j)
    for (int i = 0; i < across; ++i) {
      double shift = (j % 2) * 0.5;
      Rgb colour = Mix({0.56, 0.31, 0.11}, {0.40, 0.20, 0.07}, rng.Uniform());
      patches.push_back({(i + shift + rng.Range(0.2, 0.8)) / across, (j + rng.Range(0.2, 0.8)) / down, colour});
    }
  TileNoise warp_x(11, 4, 4), warp_y(12, 4, 4), mottling(13, 8, 4), fur(14, 32, 2);
  const Rgb cream{0.94, 0.87, 0.70}, cream_shadow{0.84, 0.74, 0.55};
  const double border = 0.022, blur = 1.5 / c.Width();

  ShadePixels(c, [&](double u, double v) {
    double wu = u + 0.035 * (warp_x.Fractal(u * 4, v * 4, 4) - 0.5);
    double wv = v + 0.035 * (warp_y.Fractal(u * 4, v * 4, 4) - 0.5);
    double d1 = 1e9, d2 = 1e9;
    const Patch* nearest = nullptr;
    for (const Patch& p : patches) {
      double d = std::hypot(WrapDelta(wu, p.x, 1), WrapDelta(wv, p.y, 1));
      if (d < d1) {
        d2 = d1;
        d1 = d;
        nearest = &p;
      } else if (d < d2) {
        d2 = d;
      }
    }
    // Half the gap to the next cell: 0 on the net's centre line.
    double inside = (d2 - d1) / 2 - border / 2;
    double patch = SmoothStep(-blur, blur, inside);
    double rim = SmoothStep(0.0, 0.03, inside);  // patches darken towards their rims
    double mottle = mottling.Fractal(u * 8, v * 8, 4);
    double hair = fur.Fractal(u * 32, v * 32, 2);
    Rgb brown = Mix(Mix(nearest->colour, {0.30, 0.15, 0.05}, 0.45 * (1 - rim)), {0.62, 0.40, 0.18}, 0.3 * mottle);
    Rgb net = Mix(cream_shadow, cream, SmoothStep(-0.02, -0.004, -inside) * 0.6 + 0.4 * mottle);
    Rgb colour = Mix(net, brown, patch);
    double grain = 0.92 + 0.12 * hair;
    return std::pair{Rgb{colour.r * grain, colour.g * grain, colour.b * grain}, 1.0};
  });
}

void PaintParticleSphere(Canvas& c) {
  // A white glow: a small hot core inside a wide soft halo that reaches zero
  // before the sprite's edge, so no square corners ever show.
  ShadePixels(c, [](double u, double v) {
    double r = std::hypot(u - 0.5, v - 0.5) * 2;
    double halo = std::pow(1 - SmoothStep(0.0, 1.0, r), 1.8);
    double core = std::exp(-r * r * 40);
    return std::pair{Rgb{1, 1, 1}, std::min(1.0, 0.85 * halo + 0.35 * core)};
  });
}

void PaintSmokePuff(Canvas& c) {
  // A few overlapping soft lobes, eaten into by noise, fading out well
  // inside the square; a little darker underneath, as lit from above.
  const struct Lobe { double x, y, r; } lobes[] = {
      {0.50, 0.55, 0.30}, {0.36, 0.50, 0.20}, {0.64, 0.46, 0.21}, {0.48, 0.36, 0.19}, {0.56, 0.64, 0.18}};
  TileNoise billow(0x5A0E, 4, 5);
  ShadePixels(c, [&](double u, double v) {
    double density = 0;
    for (const Lobe& l : lobes) {
      double r = std::hypot(u - l.x, v - l.y) / l.r;
      density += std::exp(-r * r * 1.6);
    }
    double n = billow.Fractal(u * 4, v * 4, 5);
    double edge = 1 - SmoothStep(0.30, 0.48, std::hypot(u - 0.5, v - 0.5));
    double wisps = SmoothStep(0.25, 0.8, n);
    double a = (1 - std::exp(-density * 1.2 * (0.15 + wisps))) * edge * 0.8;
    double shade = std::min(1.0, 0.78 + 0.2 * (1 - v) + 0.1 * (n - 0.5));
    return std::pair{Rgb{shade, shade, shade}, a};
  });
}

void PaintElectricWall(Canvas& c) {
  // Deep violet plasma with branching cyan-white filaments. Filaments are the
  // ridges of tiling noise (where it crosses its middle value), so the wall
  // repeats seamlessly round and along the tunnel.
  TileNoise plasma(0xE1EC, 3, 5), veins(0xE1ED, 4, 6), fine(0xE1EE, 8, 5), glow(0xE1EF, 2, 3);
  ShadePixels(c, [&](double u, double v) {
    double p = plasma.Fractal(u * 3, v * 3, 5);
    double w = 0.08 * (glow.Fractal(u * 2, v * 2, 3) - 0.5);
    double ridge = 1 - std::abs(2 * veins.Fractal(u * 4 + w * 4, v * 4 - w * 4, 6) - 1);
    double thin = 1 - std::abs(2 * fine.Fractal(u * 8, v * 8, 5) - 1);
    double bolt = std::pow(ridge, 28) + 0.35 * std::pow(thin, 40);
    double halo = std::pow(ridge, 6) * 0.5;
    Rgb base = Mix({0.03, 0.01, 0.10}, {0.28, 0.07, 0.48}, SmoothStep(0.3, 0.75, p));
    base = Mix(base, {0.10, 0.22, 0.62}, SmoothStep(0.55, 0.9, glow.Fractal(u * 2, v * 2, 3)) * 0.6);
    Rgb lit{base.r + halo * 0.25 + bolt * 0.75, base.g + halo * 0.45 + bolt * 0.95, base.b + halo * 0.9 + bolt};
    return std::pair{lit, 1.0};
  });
}

}  // namespace Content
