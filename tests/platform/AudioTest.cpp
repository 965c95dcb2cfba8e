// The music player's seek and the whole-file decoder, against the show's real
// music: what the device is handed after a seek is the decoded file from that
// very sample on. SDL's "disk" audio driver writes the device's stream to a
// file, so the test hears exactly what a sound card would be given.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Audio.h"
#include "support/CarriedFiles.h"
#include "support/ShowRun.h"

namespace {

namespace fs = std::filesystem;
namespace Audio = Platform::Audio;

const std::string music_file = std::string(KETTLE_RUN_DIR) + "/sound/p0lkadot-marrowsweep.mp3";

// Leading digital silence dropped: the device plays zeros until the stream starts.
std::vector<std::int16_t> AfterSilence(const std::int16_t* first, const std::int16_t* last) {
  first = std::find_if(first, last, [](std::int16_t s) { return s != 0; });
  return {first, last};
}

TEST(Audio, DecodeFileGivesTheWholeMusicAtItsOwnFormat) {
  const Audio::DecodedFile music = Audio::DecodeFile(music_file);
  ASSERT_TRUE(music.Ok()) << music.error;
  EXPECT_EQ(music.rate, 44100);
  EXPECT_EQ(music.channels, 2);
  // The show ends at 2:43.072 and the last chord rings two bars (3.3 s) more.
  const double seconds = static_cast<double>(music.samples.size()) / music.channels / music.rate;
  EXPECT_GT(seconds, 163.0);
  EXPECT_LT(seconds, 170.0);

  // A file the executable carries decodes the same (a video made from the single file).
  {
    TestSupport::InEmptyFolder folder;
    TestSupport::CarriedFiles carried({{"sound/track.mp3", TestSupport::ReadFile(music_file)}});
    const Audio::DecodedFile from_carried = Audio::DecodeFile("sound/track.mp3");
    EXPECT_TRUE(from_carried.samples == music.samples) << from_carried.error;
  }
  EXPECT_EQ(Audio::DecodeFile("sound/nowhere.mp3").error, "is missing");
  const fs::path not_music = fs::temp_directory_path() / ("kettle_not_music_" + std::to_string(getpid()) + ".mp3");
  std::ofstream(not_music) << std::string(4096, 'z');
  EXPECT_EQ(Audio::DecodeFile(not_music.string()).error, "is not an MPEG audio file that can be decoded");
  fs::remove(not_music);
}

TEST(Audio, ASeekPlaysFromThatVerySample) {
  const Audio::DecodedFile music = Audio::DecodeFile(music_file);
  ASSERT_TRUE(music.Ok()) << music.error;

  const fs::path heard = fs::temp_directory_path() / ("kettle_heard_" + std::to_string(getpid()) + ".raw");
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the player decodes
  ASSERT_TRUE(Audio::Init(Audio::default_device, Audio::output_rate)) << SDL_GetError();

  constexpr std::int64_t at_ms = 30000;
  const std::uint32_t stream = Audio::StreamCreateFile(music_file);
  ASSERT_NE(stream, 0u);
  EXPECT_TRUE(Audio::ChannelSetPosition(stream, at_ms));
  EXPECT_TRUE(Audio::ChannelPlay(stream, false));
  // A paused device writes silence, here as fast as it can: wait for a second past the start.
  const std::uintmax_t before = fs::exists(heard) ? fs::file_size(heard) : 0;
  EXPECT_TRUE(Audio::Start());
  constexpr std::size_t compared = 44100 * 2;  // one second, both channels
  for (int wait = 0; wait < 500 && (!fs::exists(heard) || fs::file_size(heard) < before + 4 * compared); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Audio::Free();
  EXPECT_FALSE(Audio::ChannelSetPosition(stream, 0)) << "the device is closed";
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");

  const std::string bytes = TestSupport::ReadFile(heard);
  fs::remove(heard);
  const auto* out = reinterpret_cast<const std::int16_t*>(bytes.data());
  const std::vector<std::int16_t> played = AfterSilence(out, out + bytes.size() / 2);
  const std::size_t from = static_cast<std::size_t>(at_ms * music.rate / 1000) * music.channels;
  const std::vector<std::int16_t> expected = AfterSilence(music.samples.data() + from, music.samples.data() + from + compared);
  ASSERT_GE(played.size(), expected.size());
  ASSERT_GT(expected.size(), compared / 2) << "the music is playing there";
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()))
      << "first sample played " << played[0] << ", expected " << expected[0];
}

}  // namespace
