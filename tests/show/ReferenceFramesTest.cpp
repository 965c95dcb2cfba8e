// The show's whole picture, as a viewer sees it, at every moment listed in
// tests/reference/moments.txt: one --capture-at run of the real executable
// with a fixed seed draws them all, and each frame, reduced to 320 x 180 by
// averaging 4 x 4 blocks, is held against the reduced frame kept beside the
// list. A change to what the show draws fails here, with one sheet per
// failing moment (reference | now | difference, amplified) under the build
// folder; a change made on purpose comes with new references
// (bash scripts/update-references.sh, which runs this test with
// KETTLE_UPDATE_REFERENCES=1 to write them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ImageFile.h"
#include "show/Game.h"
#include "show/Synch.h"
#include "support/CapturedFrame.h"
#include "support/ShowRun.h"
#include "toolkit/TextFile.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::CapturedFrame;
using TestSupport::RunShow;
using TestSupport::ShowDir;

constexpr const char* seed = "7";
const fs::path reference_dir = fs::path(KETTLE_SOURCE_DIR) / "tests" / "reference";
// The references are Mesa's software renderer's pictures, also on a machine
// whose display has a graphics card.
const std::vector<std::string> software_renderer = {"LIBGL_ALWAYS_SOFTWARE=1"};
const fs::path sheet_dir = fs::path(KETTLE_RUN_DIR).parent_path() / "reference-failures";

// ---------------------------------------------------------------- Pictures
// The comparison, in one place. The frames are reduced before they are
// compared: an edge that another rasteriser puts a pixel further over moves a
// reduced pixel by a sixteenth of the step, and the references stay small.
constexpr int reduction = 4;
constexpr int reduced_width = CapturedFrame::width / reduction, reduced_height = CapturedFrame::height / reduction;
// A reduced pixel differs when one of its channels is off by more than
// pixel_tolerance (of 255): more than one of its sixteen pixels turned from
// black to white. A frame fails when more than share_tolerance of its pixels
// differ: two of the 57600. One build draws the same frames to the byte, so
// this is for other builds of Mesa's software renderer (its SSE and AVX paths
// draw the same bytes here). It was tuned with deliberate breaks: the weakest
// ones seen turn 4 reduced pixels by more than 24 (one letter of a credit line
// of the smallest size, "code" as "cade") and 17 by more than 16, none by
// more than 23 (the disc dimmed by 0.0025 instead of 0.003 a frame). The
// white noise of the flickers depends on the GL's sin(): a GL that computes
// it otherwise draws other noise, and needs references drawn on it.
constexpr int pixel_tolerance = 16;
constexpr double share_tolerance = 2.5 / (reduced_width * reduced_height);

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first, opaque
  std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

Picture Blank(int width, int height) {
  return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255)};
}

Picture Reduce(const CapturedFrame& frame) {
  Picture p = Blank(reduced_width, reduced_height);
  for (int y = 0; y < reduced_height; ++y)
    for (int x = 0; x < reduced_width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < reduction; ++dy)
          for (int dx = 0; dx < reduction; ++dx) sum += frame.At(x * reduction + dx, y * reduction + dy)[c];
        p.At(x, y)[c] = static_cast<std::uint8_t>((sum + reduction * reduction / 2) / (reduction * reduction));
      }
  return p;
}

std::optional<Picture> ReadPicture(const fs::path& file) {
  const std::string bytes = TestSupport::ReadFile(file);
  if (bytes.empty()) return std::nullopt;
  auto decoded = Platform::DecodePng({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (!decoded.error.empty()) return std::nullopt;
  return Picture{decoded.width, decoded.height, std::move(decoded.rgba)};
}

bool WritePicture(const fs::path& file, const Picture& p) {
  std::string why;
  const bool written = Platform::SavePng(file.string(), p.width, p.height, p.rgba, {.compression_level = 9}, &why);
  if (!written) ADD_FAILURE() << file.string() << ": " << why;
  return written;
}

struct Difference {
  int differing = 0;  // pixels that differ by more than pixel_tolerance
  double share = 0;   // of the picture
  int largest = 0;    // the largest difference of a channel
};

Difference Compare(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return {b.width * b.height, 1.0, 255};
  Difference d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      int most = 0;
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
      d.largest = std::max(d.largest, most);
      d.differing += most > pixel_tolerance;
    }
  d.share = static_cast<double>(d.differing) / (a.width * a.height);
  return d;
}

// Reference | now | difference, each twice the reduced size (a reference of
// another size shows as white). The difference is amplified eight times, and
// a pixel past the tolerance is marked red where it is too faint to see.
Picture Sheet(const Picture& kept, const Picture& now) {
  const bool same_size = kept.width == now.width && kept.height == now.height;
  const Picture& reference = same_size ? kept : Blank(now.width, now.height);
  constexpr int scale = 2, gap = 4;
  const int w = reduced_width * scale, h = reduced_height * scale;
  Picture sheet = Blank(3 * w + 2 * gap, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int rx = x / scale, ry = y / scale;
      const std::uint8_t* r = reference.At(rx, ry);
      const std::uint8_t* n = now.At(rx, ry);
      std::uint8_t* diff = sheet.At(2 * (w + gap) + x, y);
      int most = 0;
      for (int c = 0; c < 3; ++c) {
        sheet.At(x, y)[c] = r[c];
        sheet.At(w + gap + x, y)[c] = n[c];
        const int d = std::abs(r[c] - n[c]);
        most = std::max(most, d);
        diff[c] = static_cast<std::uint8_t>(std::min(255, d * 8));
      }
      if (most > pixel_tolerance && diff[0] < 128) diff[0] = 255;
    }
  return sheet;
}

// ---------------------------------------------------------------- Moments
struct Moment {
  std::int64_t ms = 0;
  std::string what;
  std::int64_t Update() const {
    return std::llround(static_cast<double>(Synch::FirstUpdateTimeFrom(ms, StarterKit::Game::updates_per_second)) *
                        StarterKit::Game::updates_per_second / 1000.0);
  }
  std::string FileName() const {
    char name[32];
    std::snprintf(name, sizeof name, "%06lld.png", static_cast<long long>(ms));
    return name;
  }
};

std::vector<Moment> ReadMoments() {
  std::vector<Moment> moments;
  const fs::path file = reference_dir / "moments.txt";
  int line_number = 0;
  for (const std::string& line : Utils::SplitLines(TestSupport::ReadFile(file))) {
    ++line_number;
    const std::string_view text = Utils::Trim(line);
    if (text.empty() || text[0] == '#') continue;
    const std::size_t space = std::min(text.find_first_of(" \t"), text.size());
    const auto ms = Utils::ParseInt64(text.substr(0, space));
    if (!ms || *ms < 0) {
      ADD_FAILURE() << file.string() << ":" << line_number << ": expected a show time in ms, then what it shows";
      continue;
    }
    moments.push_back({*ms, std::string(Utils::Trim(text.substr(space)))});
  }
  return moments;
}

std::string TimesOf(const std::vector<Moment>& moments) {
  std::string list;
  for (const Moment& m : moments) list += (list.empty() ? "" : ",") + std::to_string(m.ms);
  return list;
}

// "scene cue N" for each update a statistics file has a row for.
std::map<std::int64_t, std::string> ScenesIn(const fs::path& stats) {
  std::map<std::int64_t, std::string> scenes;
  for (const std::string& line : Utils::SplitLines(TestSupport::ReadFile(stats))) {
    const auto fields = Utils::SplitAt(line, ',');
    if (fields.size() < 4) continue;
    if (const auto update = Utils::ParseInt64(fields[0]))
      scenes[*update] = std::string(fields[2]) + " cue " + std::string(fields[3]);
  }
  return scenes;
}

// ---------------------------------------------------------------- The set
struct Drawn {
  std::unique_ptr<ShowDir> dir = std::make_unique<ShowDir>();
  TestSupport::RunResult run;
  fs::path Frames() const { return dir->Path() / "frames"; }
};

// One run of the real executable draws the moments, with the statistics of their frames.
Drawn Draw(const std::vector<Moment>& moments) {
  Drawn d;
  d.run = RunShow(*d.dir, {"--capture", "frames", "--capture-at", TimesOf(moments), "--seed", seed, "--stats",
                           "stats.csv"},
                  software_renderer);
  return d;
}

TEST(ReferenceFrames, EveryMomentLooksAsItsReference) {
  const std::vector<Moment> moments = ReadMoments();
  ASSERT_GE(moments.size(), 2u) << "no moments in " << (reference_dir / "moments.txt").string();
  const Drawn drawn = Draw(moments);
  ASSERT_EQ(drawn.run.status, 0) << drawn.run.err;
  const auto scenes = ScenesIn(drawn.dir->Path() / "stats.csv");

  if (std::getenv("KETTLE_UPDATE_REFERENCES")) {
    // Rewrites the set: every moment's picture, and no picture of a moment
    // no longer listed.
    std::vector<std::string> kept = {"moments.txt"};
    for (const Moment& m : moments) {
      WritePicture(reference_dir / m.FileName(),
                   Reduce(TestSupport::ReadCapturedFrame(drawn.Frames(), m.Update())));
      kept.push_back(m.FileName());
    }
    for (const auto& entry : fs::directory_iterator(reference_dir))
      if (std::find(kept.begin(), kept.end(), entry.path().filename()) == kept.end()) fs::remove(entry.path());
    std::printf("%zu reference frames written to %s\n", moments.size(), reference_dir.c_str());
    return;
  }

  std::error_code ignored;
  fs::remove_all(sheet_dir, ignored);  // the sheets of an earlier run would mislead
  int failed = 0;
  for (const Moment& m : moments) {
    const std::int64_t k = m.Update();
    const auto found = scenes.find(k);
    std::ostringstream label;
    label << "moment " << m.ms << " ms (update " << k << ", " << (found == scenes.end() ? "?" : found->second)
          << ": " << m.what << ")";
    const auto reference = ReadPicture(reference_dir / m.FileName());
    if (!reference) {
      ADD_FAILURE() << label.str() << ": no reference " << (reference_dir / m.FileName()).string()
                    << " (bash scripts/update-references.sh makes it)";
      continue;
    }
    const Picture now = Reduce(TestSupport::ReadCapturedFrame(drawn.Frames(), k));
    const Difference d = Compare(*reference, now);
    if (d.share <= share_tolerance) continue;
    ++failed;
    fs::create_directories(sheet_dir);
    const fs::path sheet = sheet_dir / m.FileName();
    WritePicture(sheet, Sheet(*reference, now));
    ADD_FAILURE() << label.str() << ": " << d.differing << " pixels (" << std::setprecision(2) << d.share * 100
                  << " % of the picture, " << share_tolerance * 100 << " % allowed) differ by more than "
                  << pixel_tolerance << ", the most by " << d.largest << "; reference | now | difference: "
                  << sheet.string();
  }
  if (failed > 0)
    std::printf("%d of %zu moments differ from their references; on purpose, the commit brings new ones "
                "(bash scripts/update-references.sh) and says why\n",
                failed, moments.size());
}

// The tolerance is for other machines, not for noise in one build: the same
// moments drawn twice are the same bytes, particles and noise included.
TEST(ReferenceFrames, TheSameMomentsDrawnTwiceAreTheSameBytes) {
  const std::vector<Moment> moments = ReadMoments();
  std::vector<Moment> some;  // every tenth, from the box room to the credits
  for (std::size_t i = 0; i < moments.size(); i += 10) some.push_back(moments[i]);
  ASSERT_GE(some.size(), 2u);
  const Drawn first = Draw(some), second = Draw(some);
  ASSERT_EQ(first.run.status, 0) << first.run.err;
  ASSERT_EQ(second.run.status, 0) << second.run.err;
  for (const Moment& m : some) {
    const auto a = TestSupport::ReadCapturedFrame(first.Frames(), m.Update());
    const auto b = TestSupport::ReadCapturedFrame(second.Frames(), m.Update());
    EXPECT_TRUE(a.rgba == b.rgba) << "moment " << m.ms << " ms";
  }
}

}  // namespace
