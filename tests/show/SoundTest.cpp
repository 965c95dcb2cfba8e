// The music player against the real audio layer and decoder, its output
// written to a file by SDL's disk driver: construction touches nothing,
// Init opens the device and the stream without playing, Play starts the
// music from its first sample, CleanUp stops it, and the release at
// destruction after a CleanUp is refused without touching anything else.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "show/Sound.h"
#include "support/DiskAudio.h"

namespace {

namespace Audio = Platform::Audio;
using TestSupport::DiskAudio;

const std::string music = std::string(KETTLE_RUN_DIR) + "/sound/p0lkadot-marrowsweep.mp3";

class SoundTest : public ::testing::Test {
 protected:
  std::filesystem::path Output() const {
    return std::filesystem::temp_directory_path() /
           ("kettle_sound_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
  }
  DiskAudio audio{Output()};
};

TEST_F(SoundTest, InitOpensWithoutPlayingAndPlayStartsTheMusicAtItsFirstSample) {
  auto sound = std::make_unique<Utils::Sound>(0);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "construction touches no audio";
  EXPECT_EQ(sound->Stream(), 0u);

  sound->Init(music);
  ASSERT_NE(sound->Stream(), 0u);
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::OK);
  // The device runs but plays nothing yet: a few buffers of silence.
  ASSERT_TRUE(audio.WaitFor(3 * DiskAudio::buffer_bytes));
  const std::size_t before_play = audio.WrittenBytes();

  sound->Play();
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::OK);
  ASSERT_TRUE(audio.WaitFor(before_play + DiskAudio::bytes_per_second / 2));
  const std::vector<std::uint8_t> played = audio.Written();
  EXPECT_TRUE(TestSupport::Silent(played, 0, before_play)) << "sound before Play";

  // From its first sounding frame on, the output is the file's own start.
  const std::vector<std::uint8_t> file = TestSupport::DecodedStart(music, DiskAudio::bytes_per_second / 4);
  const std::size_t file_start = TestSupport::FirstSoundingFrame(file);
  const std::size_t played_start = TestSupport::FirstSoundingFrame(played);
  ASSERT_NE(file_start, std::string::npos) << "the music's first quarter second is silent";
  ASSERT_NE(played_start, std::string::npos) << "nothing was played";
  EXPECT_GE(played_start + DiskAudio::buffer_bytes, before_play) << "the music began before Play";
  const std::size_t compared = std::min(file.size() - file_start, played.size() - played_start);
  ASSERT_GE(compared, DiskAudio::bytes_per_second / 20);
  EXPECT_TRUE(std::equal(file.begin() + file_start, file.begin() + file_start + compared, played.begin() + played_start))
      << "the output is not the music from its first sample";

  // CleanUp releases the stream: the handle is stale, and the output falls
  // silent (the buffer being mixed at that moment may still carry music).
  const std::uint32_t stream = sound->Stream();
  sound->CleanUp();
  const std::size_t at_clean_up = audio.WrittenBytes();
  EXPECT_FALSE(Audio::ChannelPlay(stream, false));
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::ERROR_HANDLE);
  ASSERT_TRUE(audio.WaitFor(at_clean_up + 6 * DiskAudio::buffer_bytes));
  EXPECT_TRUE(TestSupport::Silent(audio.Written(), at_clean_up + 2 * DiskAudio::buffer_bytes, std::string::npos))
      << "music after CleanUp";

  // Destruction after CleanUp releases again, which the library refuses;
  // a stream opened since is not touched.
  const std::uint32_t other = Audio::StreamCreateFile(music);
  ASSERT_NE(other, 0u);
  ASSERT_NE(other, stream);
  sound.reset();
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::ERROR_HANDLE) << "the second release is refused";
  EXPECT_TRUE(Audio::ChannelPlay(other, false)) << "another stream was released";
}

TEST_F(SoundTest, DestructionReleasesTheStreamItStillHolds) {
  std::uint32_t stream = 0;
  {
    Utils::Sound sound(0);
    sound.Init(music);
    sound.Play();
    stream = sound.Stream();
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(audio.WaitFor(audio.WrittenBytes() + 4 * DiskAudio::buffer_bytes));
    ASSERT_NE(TestSupport::FirstSoundingFrame(audio.Written()), std::string::npos) << "the music plays";
  }
  const std::size_t at_destruction = audio.WrittenBytes();
  EXPECT_FALSE(Audio::ChannelPlay(stream, false));
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::ERROR_HANDLE) << "the stream is gone";
  ASSERT_TRUE(audio.WaitFor(at_destruction + 6 * DiskAudio::buffer_bytes));
  EXPECT_TRUE(TestSupport::Silent(audio.Written(), at_destruction + 2 * DiskAudio::buffer_bytes, std::string::npos));
}

TEST_F(SoundTest, AMissingFileLeavesASilentPlayerThatFailsNothing) {
  Utils::Sound sound(0);
  sound.Init("sound/none.mp3");
  EXPECT_EQ(sound.Stream(), 0u);
  sound.Play();
  sound.CleanUp();
  ASSERT_TRUE(audio.WaitFor(4 * DiskAudio::buffer_bytes));
  EXPECT_TRUE(TestSupport::Silent(audio.Written(), 0, std::string::npos));
}

// What a live run's pause and jumps do to the music: Pause holds it where it
// is (the output falls silent), Seek moves it there, Resume goes on from there.
TEST_F(SoundTest, PauseHoldsThePositionSeekMovesItAndResumeGoesOnFromIt) {
  Utils::Sound sound(0);
  sound.Init(music);
  sound.Seek(60000);
  EXPECT_EQ(sound.PositionMs(), 60000) << "a seek lands where it is asked";
  sound.Play(60000);
  ASSERT_TRUE(audio.WaitFor(audio.WrittenBytes() + DiskAudio::bytes_per_second / 2));
  const std::int64_t playing = sound.PositionMs();
  EXPECT_GT(playing, 60200) << "the music plays on";

  sound.Pause();
  const std::int64_t paused = sound.PositionMs();
  const std::size_t at_pause = audio.WrittenBytes();
  ASSERT_TRUE(audio.WaitFor(at_pause + 8 * DiskAudio::buffer_bytes));
  EXPECT_EQ(sound.PositionMs(), paused) << "paused, the music stays where it is";
  EXPECT_TRUE(TestSupport::Silent(audio.Written(), at_pause + 2 * DiskAudio::buffer_bytes, std::string::npos))
      << "music while paused";

  sound.Seek(30000);
  EXPECT_EQ(sound.PositionMs(), 30000) << "paused, a seek moves it and it stays";
  sound.Resume();
  ASSERT_TRUE(audio.WaitFor(audio.WrittenBytes() + DiskAudio::bytes_per_second / 2));
  const std::int64_t resumed = sound.PositionMs();
  EXPECT_GT(resumed, 30200);
  EXPECT_LT(resumed, 32000) << "resumed from the seek, not from where it paused";
}

}  // namespace
