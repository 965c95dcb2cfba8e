// The show's music as the show hears it: sound/p0lkadot-marrowsweep.mp3 from
// the run tree, decoded by libmpg123. Its format, its length against the
// timeline, and its beat grid, measured from the sound itself. Then the
// synthesiser on small timelines of our own.
#include <gtest/gtest.h>
#include <mpg123.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "show/Synch.h"
#include "stage/ActorTimer.h"
#include "support/ShowRun.h"

namespace {

namespace fs = std::filesystem;

const std::string run_dir = KETTLE_RUN_DIR;
const std::string music_file = run_dir + "/sound/p0lkadot-marrowsweep.mp3";
const std::string marrowsweep = run_dir + "/../content/sound/marrowsweep";

constexpr long ms_per_beat = ActorTimer::beat_period_ms;
constexpr long tolerance_ms = 5;  // "on the beat" for the ear and for the show's 35 ms beat windows

// ---------------------------------------------------------------- decoding

struct Decoded {
  std::string error;  // empty when the file decoded
  long rate = 0;
  int channels = 0;
  std::vector<float> mono;  // the channels averaged
};

// Decodes the whole file at its own rate and channel count, trimmed by the
// encoder's gapless information as libmpg123 does by default.
Decoded Decode(const std::string& file_name) {
  Decoded d;
  mpg123_init();
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return d.error = "no decoder", d;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rate_count = 0;
  mpg123_rates(&rates, &rate_count);
  for (size_t i = 0; i < rate_count; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  int encoding = 0;
  if (mpg123_open(mh, file_name.c_str()) != MPG123_OK ||
      mpg123_getformat(mh, &d.rate, &d.channels, &encoding) != MPG123_OK) {
    d.error = std::string("cannot decode: ") + mpg123_strerror(mh);
  } else {
    std::vector<float> block(1 << 15);
    for (;;) {
      size_t bytes = 0;
      const int rc = mpg123_read(mh, block.data(), block.size() * sizeof(float), &bytes);
      const size_t frames = bytes / sizeof(float) / d.channels;
      for (size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < d.channels; ++c) sum += block[f * d.channels + c];
        d.mono.push_back(sum / static_cast<float>(d.channels));
      }
      if (rc == MPG123_DONE) break;
      if (rc != MPG123_OK) {
        d.error = std::string("decoding stopped: ") + mpg123_plain_strerror(rc);
        break;
      }
    }
  }
  mpg123_close(mh);
  mpg123_delete(mh);
  return d;
}

const Decoded& ShowMusic() {
  static const Decoded music = Decode(music_file);
  return music;
}

long LengthMs(const Decoded& d) { return static_cast<long>(d.mono.size() * 1000 / d.rate); }

// When the show ends: the mark of its "stop" entry.
std::int64_t StopMs() {
  const Synch::Stack entries =
      Synch::LoadSynchFile(run_dir + "/data/scenes.synch", Synch::LoadTimeFile(run_dir + "/data/synchtime_dump.txt"));
  for (const auto& e : entries)
    if (e->SceneName() == "stop") return e->Time()->Time();
  return -1;
}

// ---------------------------------------------------------------- onsets

struct Biquad {
  double b0, b1, b2, a1, a2;
};

// Second-order Butterworth sections (the audio cookbook's formulas).
Biquad LowPass(double hz, long rate) {
  const double w = 2.0 * std::numbers::pi * hz / rate, c = std::cos(w), alpha = std::sin(w) / std::numbers::sqrt2;
  const double a0 = 1.0 + alpha;
  return {(1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}
Biquad HighPass(double hz, long rate) {
  const double w = 2.0 * std::numbers::pi * hz / rate, c = std::cos(w), alpha = std::sin(w) / std::numbers::sqrt2;
  const double a0 = 1.0 + alpha;
  return {(1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

// Filtered forwards and then backwards: the delays cancel, so an onset stays
// where it is in time.
std::vector<float> ZeroPhase(std::vector<float> x, const Biquad& q) {
  for (bool backwards : {false, true}) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t k = 0; k < x.size(); ++k) {
      float& v = x[backwards ? x.size() - 1 - k : k];
      const double y = q.b0 * v + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = y;
      v = static_cast<float>(y);
    }
  }
  return x;
}

// For each millisecond: how much the mean energy over `window_ms` grows from
// `reach_ms` before to `reach_ms` after it. Peaks mark where sounds begin.
std::vector<double> EnergyRise(const std::vector<float>& x, long rate, long window_ms, long reach_ms) {
  std::vector<double> sum(x.size() + 1, 0.0);
  for (size_t i = 0; i < x.size(); ++i) sum[i + 1] = sum[i] + static_cast<double>(x[i]) * x[i];
  const long n = static_cast<long>(x.size());
  auto energy = [&](long ms) {
    const long centre = ms * rate / 1000, half = window_ms * rate / 2000;
    const long from = std::clamp(centre - half, 0L, n), to = std::clamp(centre + half, 0L, n);
    return to > from ? (sum[to] - sum[from]) / static_cast<double>(to - from) : 0.0;
  };
  std::vector<double> rise(n * 1000 / rate, 0.0);
  for (long ms = reach_ms; ms + reach_ms < static_cast<long>(rise.size()); ++ms)
    rise[ms] = std::max(0.0, energy(ms + reach_ms) - energy(ms - reach_ms));
  return rise;
}

struct Onset {
  long ms;
  double strength;
};

// The strongest onset in [from_ms, to_ms).
Onset StrongestOnset(const std::vector<double>& rise, long from_ms, long to_ms) {
  Onset best{-1, 0.0};
  for (long ms = std::max(0L, from_ms); ms < std::min<long>(to_ms, rise.size()); ++ms)
    if (rise[ms] > best.strength) best = {ms, rise[ms]};
  return best;
}

// Lists the first few of many findings, and how many there are.
class Findings {
 public:
  void Add(const std::string& finding) {
    if (count++ < shown) text << " " << finding << ";";
  }
  std::string Report() const {
    return count == 0 ? "" : std::to_string(count) + ":" + text.str() + (count > shown ? " ..." : "");
  }

 private:
  static constexpr int shown = 8;
  int count = 0;
  std::ostringstream text;
};

double Median(std::vector<Onset> onsets) {
  std::sort(onsets.begin(), onsets.end(), [](const Onset& a, const Onset& b) { return a.strength < b.strength; });
  return onsets.empty() ? 0.0 : onsets[onsets.size() / 2].strength;
}

// ---------------------------------------------------------------- the show's music

TEST(Music, DecodesAsStereoAt44100Hz) {
  const Decoded& music = ShowMusic();
  ASSERT_EQ(music.error, "") << music_file;
  EXPECT_EQ(music.rate, 44100);
  EXPECT_EQ(music.channels, 2);
}

TEST(Music, OutlastsEveryTimeMarkByTwoSeconds) {
  const Decoded& music = ShowMusic();
  ASSERT_EQ(music.error, "") << music_file;
  const SynchTimes marks = Synch::LoadTimeFile(run_dir + "/data/synchtime_dump.txt");
  ASSERT_GT(marks.Count(), 0u);
  for (const auto& mark : marks.InOrder())
    EXPECT_GE(LengthMs(music), mark->Time() + 2000)
        << "mark " << mark->SpID() << " at " << mark->Time() << " ms; the music lasts " << LengthMs(music) << " ms";
}

TEST(Music, KicksSitOnTheBeatGrid) {
  // The kick is the sound that starts hardest between 60 and 200 Hz. In each
  // beat's span (half a beat either side of k * 416 ms) the strongest onset
  // there is found; where it is a kick (as strong as a typical one), it must
  // sit on the beat.
  const Decoded& music = ShowMusic();
  ASSERT_EQ(music.error, "") << music_file;
  const long beats = static_cast<long>(StopMs() / ms_per_beat);
  ASSERT_GT(beats, 0);
  const auto band = ZeroPhase(ZeroPhase(music.mono, LowPass(200, music.rate)), HighPass(60, music.rate));
  const auto rise = EnergyRise(band, music.rate, 10, 5);

  std::vector<Onset> strongest;
  for (long k = 0; k < beats; ++k)
    strongest.push_back(StrongestOnset(rise, k * ms_per_beat - ms_per_beat / 2, k * ms_per_beat + ms_per_beat / 2));
  const double typical = Median(strongest);

  // Kicks found, and a straight line through them (beat number -> ms).
  long kicks = 0;
  double sk = 0, st = 0, skk = 0, skt = 0;
  Findings off_grid;
  for (long k = 0; k < beats; ++k) {
    if (strongest[k].strength < 0.6 * typical) continue;  // no kick in this beat (a breakdown)
    const long error = strongest[k].ms - k * ms_per_beat;
    if (std::abs(error) > tolerance_ms)
      off_grid.Add("beat " + std::to_string(k) + " by " + std::to_string(error) + " ms");
    ++kicks;
    sk += k, st += strongest[k].ms, skk += double(k) * k, skt += double(k) * strongest[k].ms;
  }
  EXPECT_EQ(off_grid.Report(), "") << "kicks off the beat";
  EXPECT_GE(kicks, beats * 3 / 4) << "the kick plays under most of the show";
  const double ms_per_kick = (kicks * skt - sk * st) / (kicks * skk - sk * sk);
  const double first_kick_ms = (st - ms_per_kick * sk) / kicks;
  EXPECT_NEAR(ms_per_kick, ms_per_beat, 0.02) << "the tempo drifts against the show's 416 ms beat";
  EXPECT_NEAR(first_kick_ms, 0.0, 3.0) << "the grid does not start at the file's first sample";
}

TEST(Music, AnOffBeatSoundsOnEveryAnd) {
  // Above 8 kHz the strongest onset within each beat, k * 416 to (k + 1) * 416 ms,
  // must be the off-beat at k * 416 + 208 ms, for every beat until "stop":
  // that is where the show's per-beat events fall.
  const Decoded& music = ShowMusic();
  ASSERT_EQ(music.error, "") << music_file;
  const long beats = static_cast<long>(StopMs() / ms_per_beat);
  ASSERT_GT(beats, 0);
  const auto rise = EnergyRise(ZeroPhase(music.mono, HighPass(8000, music.rate)), music.rate, 5, 3);

  std::vector<Onset> strongest;
  for (long k = 0; k < beats; ++k) strongest.push_back(StrongestOnset(rise, k * ms_per_beat, (k + 1) * ms_per_beat));
  const double typical = Median(strongest);
  Findings missing;
  for (long k = 0; k < beats; ++k) {
    const long error = strongest[k].ms - (k * ms_per_beat + ms_per_beat / 2);
    if (std::abs(error) > tolerance_ms || strongest[k].strength < 0.2 * typical)
      missing.Add("beat " + std::to_string(k) + ": " + std::to_string(error) + " ms from the 'and', " +
                  std::to_string(strongest[k].strength / typical) + " of the typical strength");
  }
  EXPECT_EQ(missing.Report(), "") << "beats whose 'and' is not the strongest onset above 8 kHz";
}

// ---------------------------------------------------------------- the synthesiser

class MusicTool : public testing::Test {
 protected:
  MusicTool() : dir(fs::temp_directory_path() / ("kettle_music_" + std::to_string(getpid()))) {
    fs::create_directories(dir);
  }
  ~MusicTool() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  struct Run {
    int status;
    std::string log;  // standard output and error
  };
  // Runs the synthesiser on the given marks and entries, writing `out`.
  Run Synthesise(const std::string& marks, const std::string& entries, const std::string& out) const {
    std::ofstream(dir / "marks.txt") << marks;
    std::ofstream(dir / "scenes.synch") << entries;
    const std::string command = marrowsweep + " " + (dir / "marks.txt").string() + " " +
                                (dir / "scenes.synch").string() + " " + (dir / out).string() + " > " +
                                (dir / "log.txt").string() + " 2>&1";
    const int rc = std::system(command.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, TestSupport::ReadFile(dir / "log.txt")};
  }

  fs::path dir;
};

// Two bars of each of two scenes, then "stop": six bars with the final chord.
const std::string short_marks = "3\n0 0 0:0:0\n1 3328 0:3:328\n2 6656 0:6:656\n";
const std::string short_show = "# a short show\n0 rariru 2\n1 storgiraff 0\n2 stop 0\n";
constexpr size_t short_show_samples = 440294;  // 6 bars of 4 beats of 18345.6 samples, rounded

TEST_F(MusicTool, WritesTheSameBytesForTheSameTimeline) {
  ASSERT_EQ(Synthesise(short_marks, short_show, "first.mp3").status, 0);
  ASSERT_EQ(Synthesise(short_marks, short_show, "second.mp3").status, 0);
  const std::string first = TestSupport::ReadFile(dir / "first.mp3");
  EXPECT_GT(first.size(), 10000u);
  EXPECT_TRUE(first == TestSupport::ReadFile(dir / "second.mp3")) << "the music differs from run to run";
}

TEST_F(MusicTool, DecodesToExactlyTheSamplesItSynthesised) {
  // The encoder's delay and padding are recorded in the file and trimmed by
  // the decoder; without that the beats would come about 25 ms late.
  const Run run = Synthesise(short_marks, short_show, "short.mp3");
  ASSERT_EQ(run.status, 0) << run.log;
  const Decoded music = Decode((dir / "short.mp3").string());
  ASSERT_EQ(music.error, "");
  EXPECT_EQ(music.mono.size(), short_show_samples);
}

TEST_F(MusicTool, RefusesATimelineItCannotFollow) {
  struct Case {
    const char* what;
    std::string marks, entries;
    std::string message;  // part of what it must say
  };
  const Case cases[] = {
      {"a mark off the bar lines", "2\n0 0\n1 2000\n", "0 rariru 0\n1 stop 0\n",
       "marks.txt: mark 1 at 2000 ms: expected a bar line of the music, a multiple of 1664 ms"},
      {"no stop", short_marks, "0 rariru 0\n1 nova 0\n", "scenes.synch: expected the last entry to be \"stop\""},
      {"going back in time", short_marks, "0 rariru 0\n2 nova 0\n1 egg 0\n2 stop 0\n", "goes back in time"},
      {"no entries", short_marks, "# nothing\n", "expected at least one entry"},
      {"no time marks", "", short_show, "expected at least one entry"},
  };
  for (const Case& c : cases) {
    const Run run = Synthesise(c.marks, c.entries, "refused.mp3");
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.log.find(c.message), std::string::npos) << c.what << ": said\n" << run.log;
    EXPECT_FALSE(fs::exists(dir / "refused.mp3")) << c.what;
  }
}

}  // namespace
