// marrowsweep: synthesises the show's music from the show's own timeline, so
// that every scene gets its own section and every change lands on a bar
// line, and writes it as an MP3 for the show to stream.
//
//   marrowsweep <time-mark file> <scene file> <output.mp3>
//
// The same timeline always gives the same bytes: fixed seeds, no clock.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "content/sound/Arrangement.h"
#include "content/sound/Band.h"
#include "content/sound/BeatGrid.h"
#include "content/sound/Mix.h"
#include "content/sound/Mp3File.h"
#include "content/sound/Score.h"
#include "toolkit/InputError.h"

namespace {

// Peaks stay 1 dB below full scale, leaving the encoder room to overshoot.
constexpr float ceiling = 0.89f;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Clock(int bar) {
  const int ms = bar * Music::ms_per_bar;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d.%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // ---------------------------------------------------------------- arguments
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <time-mark file> <scene file> <output.mp3>\n", argv[0]);
    return 2;
  }
  const std::string time_file = argv[1], scene_file = argv[2], out_file = argv[3];
#if defined(__SSE__)
  // Decaying tails would otherwise crawl through denormal numbers.
  _mm_setcsr(_mm_getcsr() | 0x8040);
#endif

  // ---------------------------------------------------------------- the form
  const auto form = Music::Arrangement::FromTimeline(time_file, scene_file);
  if (!form) return 1;
  for (const Music::Section& s : form->Sections())
    std::printf("  %s  bar %3d  %-10s cue %2d  %2d bars  %s\n", Clock(s.first_bar).c_str(), s.first_bar,
                s.scene.c_str(), s.cue, s.bars, s.style->name);
  std::printf("  %s  bar %3d  stop, then %d bars of the last chord\n", Clock(form->StopBar()).c_str(), form->StopBar(),
              Music::Arrangement::tail_bars);

  // ---------------------------------------------------------------- playing
  const auto start = std::chrono::steady_clock::now();
  Music::Mix mix(Music::SampleAt(Music::Bars(form->TotalBars())));
  Music::Band band(mix);
  Music::Score(band, mix).Perform(*form);
  mix.Master(ceiling);
  const double synth_seconds = SecondsSince(start);

  // ---------------------------------------------------------------- encoding
  // Written beside the target and renamed at the end, so that a failed run
  // never leaves a half file that looks finished.
  const auto encode_start = std::chrono::steady_clock::now();
  const std::string part_file = out_file + ".part";
  std::string error;
  if (!Music::WriteMp3(part_file, mix.Left(), mix.Right(), {"marrowsweep", "m0thbell", "Copper Kettle Engine"},
                       &error)) {
    Utils::ReportInputError(part_file, 0, error);
    std::filesystem::remove(part_file);
    return 1;
  }
  std::error_code renamed;
  std::filesystem::rename(part_file, out_file, renamed);
  if (renamed) {
    Utils::ReportInputError(out_file, 0, "cannot be replaced: " + renamed.message());
    return 1;
  }
  std::printf("  %s: %.3f s of music, synthesised in %.1f s, encoded in %.1f s\n", out_file.c_str(),
              static_cast<double>(mix.Length()) / Music::sample_rate, synth_seconds, SecondsSince(encode_start));
  return 0;
}
