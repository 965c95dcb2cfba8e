// --video end to end: the show writes a video file, and FFmpeg's own demuxer
// and decoders read it back. Frames, sizes, start times, the music under
// the pictures (against the music file itself) and the pictures against the
// capture's PNG files of the same updates.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <map>
#include <set>

#include "platform/Audio.h"
#include "show/Main.h"
#include "support/ShowRun.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::RunShow;
using TestSupport::ShowDir;

const std::string music_file = std::string(KETTLE_RUN_DIR) + "/sound/p0lkadot-marrowsweep.mp3";

using Picture = std::vector<std::uint8_t>;  // RGBA, top row first

// The files in the folder whose names begin with start.
std::size_t FilesIn(const fs::path& folder, const std::string& start) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string().starts_with(start);
  return n;
}


// What a player finds in the file.
struct Probe {
  std::string error;
  std::string container;
  std::string video_codec, audio_codec;
  int width = 0, height = 0;
  int video_frames = 0;
  std::int64_t video_start_ms = -1, audio_start_ms = -1;
  int audio_rate = 0;
  std::vector<float> audio;          // the channels averaged
  std::map<int, Picture> pictures;   // by frame number, for the numbers asked for
};

Probe Read(const fs::path& file, const std::set<int>& wanted_pictures) {
  Probe p;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return p.error = "cannot open", p;
  avformat_find_stream_info(format, nullptr);
  p.container = format->iformat->name;
  AVCodecContext* decoders[2] = {nullptr, nullptr};  // video, audio
  int index[2] = {-1, -1};
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* s = format->streams[i];
    const int kind = s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 0 : s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO ? 1 : -1;
    if (kind < 0 || index[kind] >= 0) continue;
    index[kind] = static_cast<int>(i);
    const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
    decoders[kind] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoders[kind], s->codecpar);
    avcodec_open2(decoders[kind], codec, nullptr);
    const std::int64_t start_ms = s->start_time == AV_NOPTS_VALUE ? -1 : av_rescale_q(s->start_time, s->time_base, {1, 1000});
    (kind == 0 ? p.video_start_ms : p.audio_start_ms) = start_ms;
    (kind == 0 ? p.video_codec : p.audio_codec) = codec->name;
  }
  if (decoders[0]) p.width = decoders[0]->width, p.height = decoders[0]->height;
  if (decoders[1]) p.audio_rate = decoders[1]->sample_rate;

  SwsContext* to_rgba = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  auto drain = [&](int kind) {
    while (avcodec_receive_frame(decoders[kind], frame) == 0) {
      if (kind == 0) {
        if (wanted_pictures.count(p.video_frames)) {
          to_rgba = sws_getCachedContext(to_rgba, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
          const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
          sws_setColorspaceDetails(to_rgba, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
          Picture& picture = p.pictures[p.video_frames];
          picture.resize(static_cast<std::size_t>(frame->width) * frame->height * 4);
          std::uint8_t* planes[1] = {picture.data()};
          const int strides[1] = {frame->width * 4};
          sws_scale(to_rgba, frame->data, frame->linesize, 0, frame->height, planes, strides);
        }
        ++p.video_frames;
      } else {
        const int channels = frame->ch_layout.nb_channels;
        for (int i = 0; i < frame->nb_samples; ++i) {
          float sum = 0;
          for (int ch = 0; ch < channels; ++ch) sum += reinterpret_cast<const float*>(frame->extended_data[ch])[i];
          p.audio.push_back(sum / static_cast<float>(channels));
        }
      }
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    for (int kind : {0, 1})
      if (packet->stream_index == index[kind] && decoders[kind]) {
        avcodec_send_packet(decoders[kind], packet);
        drain(kind);
      }
    av_packet_unref(packet);
  }
  for (int kind : {0, 1})
    if (decoders[kind]) {
      avcodec_send_packet(decoders[kind], nullptr);
      drain(kind);
      avcodec_free_context(&decoders[kind]);
    }
  sws_freeContext(to_rgba);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avformat_close_input(&format);
  return p;
}

Picture ReadPng(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  Picture bytes;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    bytes.insert(bytes.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return bytes;
}

// Peak signal to noise ratio over the colour channels, in dB.
double Psnr(const Picture& a, const Picture& b) {
  double squares = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = static_cast<double>(a[i]) - b[i];
    squares += d * d;
    ++n;
  }
  return squares == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(n) / squares);
}

// The music file from `from_ms` on, the channels averaged, as floats.
std::vector<float> MusicFrom(std::int64_t from_ms, std::size_t count) {
  const Platform::Audio::DecodedFile music = Platform::Audio::DecodeFile(music_file);
  std::vector<float> mono;
  const std::size_t first = static_cast<std::size_t>(from_ms * music.rate / 1000);
  for (std::size_t i = first; i < first + count && 2 * i + 1 < music.samples.size(); ++i)
    mono.push_back((static_cast<float>(music.samples[2 * i]) + static_cast<float>(music.samples[2 * i + 1])) / 65536.0f);
  return mono;
}

// The shift (in samples, within +-max_lag) at which `heard` best matches
// `source`: heard[i + lag] ~ source[i].
int BestLag(const std::vector<float>& heard, const std::vector<float>& source, int max_lag) {
  int best = 0;
  double best_sum = -1e300;
  const std::size_t from = static_cast<std::size_t>(max_lag), to = std::min(heard.size(), source.size()) - max_lag;
  for (int lag = -max_lag; lag <= max_lag; ++lag) {
    double sum = 0;
    for (std::size_t i = from; i < to; i += 2) sum += static_cast<double>(heard[i + lag]) * source[i];
    if (sum > best_sum) best_sum = sum, best = lag;
  }
  return best;
}

// The time of the first 1 ms stretch whose peak reaches a tenth of full scale.
double FirstOnsetMs(const std::vector<float>& samples, int rate) {
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (std::fabs(samples[i]) >= 0.1f) return 1000.0 * static_cast<double>(i) / rate;
  return -1;
}

// H.264 pictures of width x height for updates 0 to 90 (0 to 3000 ms) and AAC
// sound that is the music file's from its first sample, lasting as long as
// the pictures.
void ExpectTheFirstThreeSeconds(const Probe& video, int width, int height) {
  EXPECT_EQ(video.video_codec, "h264");
  EXPECT_EQ(video.audio_codec, "aac");
  EXPECT_EQ(video.width, width);
  EXPECT_EQ(video.height, height);
  EXPECT_EQ(video.video_frames, 91) << "updates 0 to 90, at 0 to 3000 ms";
  ASSERT_EQ(video.audio_rate, 44100);
  EXPECT_NEAR(static_cast<double>(video.audio.size()) / 44100, 91.0 / 30, 1024.0 / 44100);
  EXPECT_EQ(BestLag(video.audio, MusicFrom(0, video.audio.size()), 2205), 0) << "samples of shift against the music file";
}

TEST(Video, ThreeSecondsOfTheShowWithTheMusicAsAPlayerReadsThem) {
  ShowDir dir;
  auto r = RunShow(dir, {"--video", "show.mp4", "--capture", "frames", "--capture-every", "45", "--until", "3000",
                         "--seed", "11"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir.Path() / "show.mp4.part"));
  // Standard error is a file here, not a terminal: a line at the start and per tenth of the show.
  EXPECT_NE(r.err.find("show.mp4: 3.0 s of 3.0 s"), std::string::npos) << "the progress line ends at the end: " << r.err;
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
  const auto progress_lines = std::count(r.err.begin(), r.err.end(), '\n');
  EXPECT_GE(progress_lines, 11) << r.err;
  EXPECT_LE(progress_lines, 12) << r.err;

  const Probe video = Read(dir.Path() / "show.mp4", {0, 45, 90});
  ASSERT_EQ(video.error, "");
  EXPECT_NE(video.container.find("mp4"), std::string::npos) << video.container;
  ExpectTheFirstThreeSeconds(video, 1280, 720);
  EXPECT_EQ(video.video_start_ms, 0);
  EXPECT_EQ(video.audio_start_ms, 0);
  const std::vector<float> music = MusicFrom(0, video.audio.size());
  const double onset_heard = FirstOnsetMs(video.audio, 44100), onset_music = FirstOnsetMs(music, 44100);
  EXPECT_GE(onset_music, 0);
  EXPECT_NEAR(onset_heard, onset_music, 2.0);

  // Each picture is the capture's frame of the same update, within what the compression loses.
  for (int k : {0, 45, 90}) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", k);
    const Picture captured = ReadPng(dir.Path() / "frames" / name);
    ASSERT_EQ(captured.size(), video.pictures.at(k).size()) << k;
    EXPECT_GT(Psnr(captured, video.pictures.at(k)), 42.0) << "frame " << k;
  }
  // A neighbouring picture of the same scene scores well below that.
  EXPECT_LT(Psnr(ReadPng(dir.Path() / "frames" / "frame_000045.png"), video.pictures.at(90)), 40.0);
}

// At 4K (--size 3840x2160): every update's picture at that size, the music under it.
TEST(Video, ThreeSecondsAt4KReadBackAtThatSizeWithTheMusic) {
  ShowDir dir;
  auto r = RunShow(dir, {"--size", "3840x2160", "--video", "show.mp4", "--capture", "frames", "--capture-every", "90",
                         "--until", "3000", "--seed", "11"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Probe video = Read(dir.Path() / "show.mp4", {90});
  ASSERT_EQ(video.error, "");
  ExpectTheFirstThreeSeconds(video, 3840, 2160);
  const Picture captured = ReadPng(dir.Path() / "frames" / "frame_000090.png");
  ASSERT_EQ(captured.size(), std::size_t{3840} * 2160 * 4);
  ASSERT_EQ(video.pictures.at(90).size(), captured.size());
  EXPECT_GT(Psnr(captured, video.pictures.at(90)), 42.0) << "the last picture is the capture's";
}

// A start part-way in: pictures and music both begin there.
TEST(Video, AStartedVideoBeginsWithThePictureAndTheMusicOfTheStart) {
  ShowDir dir;
  auto r = RunShow(dir, {"--video", "late.mkv", "--capture", "frames", "--capture-every", "30", "--start", "30000",
                         "--until", "31000", "--seed", "11"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Probe video = Read(dir.Path() / "late.mkv", {0});
  ASSERT_EQ(video.error, "");
  EXPECT_NE(video.container.find("matroska"), std::string::npos) << video.container;
  EXPECT_EQ(video.video_frames, 31) << "updates 900 to 930";
  EXPECT_GT(Psnr(ReadPng(dir.Path() / "frames" / "frame_000900.png"), video.pictures.at(0)), 42.0);
  // Matroska keeps no note of the sound encoder's start-up delay: the muxer
  // moves both streams by it instead, so they play in step but the pictures
  // start that much later. The music of the start plays with the first picture.
  const int lag = BestLag(video.audio, MusicFrom(30000, video.audio.size()), 2205);
  EXPECT_NEAR(static_cast<double>(video.audio_start_ms) + lag * 1000.0 / 44100, static_cast<double>(video.video_start_ms), 1.0)
      << "audio from " << video.audio_start_ms << " ms, shifted by " << lag << " samples; pictures from "
      << video.video_start_ms << " ms";
}

TEST(Video, AFileThatCannotBeWrittenIsOneLineStatusOneAndNoFile) {
  ShowDir dir;
  auto r = RunShow(dir, {"--video", "no/such/folder/show.mp4", "--until", "1000"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tundrafox: no/such/folder/show.mp4: cannot write the video: No such file or directory\n");

  // A disk that fills up while the video is written: the show stops, and
  // neither the name nor a temporary holds a half-written video.
  auto full = TestSupport::RunShowUntilTheDiskFills(
      dir, {"--video", "full.mp4", "--until", "60000"},
      [&] { return TestSupport::ReadFile(dir.Path() / "stderr.txt").find("full.mp4: ") != std::string::npos; }, 1024);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("full.mp4: cannot write the video: File too large\n"), std::string::npos) << full.err;
  EXPECT_EQ(FilesIn(dir.Path(), "full.mp4"), 0u);
}

void Press(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// How a run can be ended from outside while it renders.
enum class Ending { CloseButton, Escape, Interrupt, Terminate };

void End(Ending ending) {
  SDL_Event e{};
  switch (ending) {
    case Ending::CloseButton:
      e.type = SDL_QUIT;  // what closing the last window sends
      SDL_PushEvent(&e);
      break;
    case Ending::Escape:
      Press(SDLK_ESCAPE);
      break;
    case Ending::Interrupt:
      kill(getpid(), SIGINT);
      break;
    case Ending::Terminate:
      kill(getpid(), SIGTERM);
      break;
  }
}

// Runs the show with args in dir, in this process, so that events can be sent
// to its window: act() runs on another thread once `frames` files are in the
// folder "frames" (or after two minutes). Returns the show's exit status.
int RunHere(const ShowDir& dir, std::vector<std::string> args, std::size_t frames, const std::function<void()>& act) {
  const fs::path old_dir = fs::current_path();
  fs::current_path(dir.Path());
  std::thread actor([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline && (!fs::exists("frames") || FilesIn("frames", "frame_") < frames))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    act();
  });
  args.insert(args.begin(), "tundrafox");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = StarterKit::Main(static_cast<int>(args.size()), argv.data());
  actor.join();
  fs::current_path(old_dir);
  return status;
}

// Every way a run can end finishes every output: the video is a complete,
// shorter file whose pictures and sound end together, the statistics have a
// row per frame, the marks are written (in show time), the frames are whole
// files; nothing is left under a temporary name. The status tells an
// interrupted run (128 + the signal) from one the viewer ended (0).
TEST(Video, EveryEndingFinishesEveryOutputAndTheStatusSaysHowItEnded) {
  const struct {
    const char* what;
    Ending ending;
    int status;
  } cases[] = {
      {"the close button", Ending::CloseButton, 0},
      {"Escape", Ending::Escape, 0},
      {"SIGINT", Ending::Interrupt, 130},
      {"SIGTERM", Ending::Terminate, 143},
  };
  for (const auto& c : cases) {
    ShowDir dir;
    dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 600000\n");
    dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
    bool ran = false;
    const int status = RunHere(dir,
                               {"--video", "show.mp4", "--capture", "frames", "--capture-every", "5", "--stats",
                                "stats.csv", "--record-marks", "marks.txt", "--seed", "3"},
                               4, [&] {
                                 Press(SDLK_SPACE);
                                 std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                 ran = true;
                                 End(c.ending);
                               });
    ASSERT_TRUE(ran) << c.what << ": the show ended before it was ended";
    EXPECT_EQ(status, c.status) << c.what;

    // The statistics: a header and one row per frame, update k at round(k x 1000 / 30) ms.
    std::istringstream stats(TestSupport::ReadFile(dir.Path() / "stats.csv"));
    std::string line;
    std::getline(stats, line);
    EXPECT_EQ(line, "update,show_ms,scene,cue,update_ms,render_ms") << c.what;
    int rows = 0;
    for (; std::getline(stats, line); ++rows) EXPECT_EQ(line.rfind(std::to_string(rows) + ",", 0), 0u) << line;
    EXPECT_GT(rows, 20) << c.what;

    // The video: as many pictures as rows, and the sound as long as they are.
    const Probe video = Read(dir.Path() / "show.mp4", {});
    ASSERT_EQ(video.error, "") << c.what;
    EXPECT_EQ(video.video_frames, rows) << c.what;
    EXPECT_EQ(video.width, 1280);
    ASSERT_EQ(video.audio_rate, 44100) << c.what;
    EXPECT_NEAR(static_cast<double>(video.audio.size()) / 44100, rows / 30.0, 1024.0 / 44100) << c.what;

    // Every fifth frame, each a whole picture.
    const std::size_t frames = FilesIn(dir.Path() / "frames", "frame_");
    EXPECT_EQ(frames, static_cast<std::size_t>((rows + 4) / 5)) << c.what;
    for (int k = 0; k < rows; k += 5) {
      char name[32];
      std::snprintf(name, sizeof name, "frame_%06d.png", k);
      EXPECT_EQ(ReadPng(dir.Path() / "frames" / name).size(), 1280u * 720u * 4u) << c.what << " " << name;
    }

    // The marks: the timeline's two, and the one tapped, in show time (inside the run).
    std::istringstream marks(TestSupport::ReadFile(dir.Path() / "marks.txt"));
    std::vector<std::string> mark_lines;
    for (std::string m; std::getline(marks, m);) mark_lines.push_back(m);
    ASSERT_EQ(mark_lines.size(), 4u) << c.what;
    EXPECT_EQ(mark_lines[0], "3");
    std::istringstream tapped(mark_lines[2]);
    int number = 0;
    std::int64_t ms = -1;
    tapped >> number >> ms;
    EXPECT_EQ(number, 2) << mark_lines[2];
    EXPECT_GE(ms, 100) << c.what << ": " << mark_lines[2];
    EXPECT_LE(ms, rows * 1000 / 30 + 34) << c.what << ": a mark past the last frame is not in show time";

    EXPECT_EQ(FilesIn(dir.Path(), "show.mp4.") + FilesIn(dir.Path(), "stats.csv.") + FilesIn(dir.Path(), "marks.txt.") +
                  FilesIn(dir.Path() / "frames", "frame_") - frames,
              0u)
        << c.what << ": a temporary was left";
  }
}

// A second Ctrl+C while the outputs are being finished ends the run at once:
// the unfinished video is removed and the file it was to replace stays.
TEST(Video, ASecondInterruptEndsAtOnceAndKeepsTheOldFile) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 600000\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
  std::ofstream(dir.Path() / "show.mp4") << "the video of an earlier run";
  TestSupport::RunningProgram run(KETTLE_SHOW_EXE, dir,
                                  {"--video", "show.mp4", "--stats", "stats.csv", "--capture", "frames",
                                   "--capture-every", "10"},
                                  {});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline &&
         (!fs::exists(dir.Path() / "frames") || FilesIn(dir.Path() / "frames", "frame_") < 3))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The first interrupt ends the show; its last progress line says the
  // video is being finished (the encoder drains its look-ahead, the index
  // moves to the front), and the second one comes then. Two sent at once
  // would arrive as one.
  const std::size_t said = run.ErrSoFar().size();
  run.Signal(SIGINT);
  while (std::chrono::steady_clock::now() < deadline && run.ErrSoFar().size() == said)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  run.Signal(SIGINT);
  const auto r = run.Wait(60);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_NE(r.err.find("tundrafox: interrupted again; ending at once, unfinished files removed\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(TestSupport::ReadFile(dir.Path() / "show.mp4"), "the video of an earlier run");
  EXPECT_EQ(FilesIn(dir.Path(), "show.mp4."), 0u) << "the unfinished video was left";
  EXPECT_EQ(FilesIn(dir.Path(), "stats.csv"), 0u);
}

// Full screen (F10) and maximised (F11) in the middle of a capture: every
// frame keeps the creation size and shows what a run left alone shows.
TEST(Video, RecordedFramesKeepTheCreationSizeWhateverTheWindowIsAsked) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 600000\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
  const int status = RunHere(dir, {"--capture", "frames", "--until", "1500", "--seed", "5"}, 10, [] {
    Press(SDLK_F10);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Press(SDLK_F11);
  });
  ASSERT_EQ(status, 0);
  auto alone = RunShow(dir, {"--capture", "alone", "--until", "1500", "--seed", "5"}, {}, 120);
  ASSERT_EQ(alone.status, 0) << alone.err;
  ASSERT_EQ(FilesIn(dir.Path() / "frames", "frame_"), 46u);
  for (int k = 0; k <= 45; k += 5) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", k);
    const Picture seen = ReadPng(dir.Path() / "frames" / name);
    EXPECT_EQ(seen.size(), 1280u * 720u * 4u) << name;
    EXPECT_TRUE(seen == ReadPng(dir.Path() / "alone" / name)) << name << " differs from the run left alone";
  }
}

}  // namespace
