// The sound the show plays, written to a file instead of a sound card: SDL's
// "disk" audio driver takes the place of the device while one of these lives,
// so a test reads back the very bytes the mixer produced, at the pace of real
// playback (signed 16-bit stereo at 44100 Hz, as the show opens its device).
// A paused device writes silence, so the file also shows when playing began.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

class DiskAudio {
 public:
  // Bytes of one mixing buffer as the show asks for it (2048 frames of 4 bytes).
  static constexpr std::size_t buffer_bytes = 2048 * 4;
  static constexpr std::size_t frame_bytes = 4;
  static constexpr std::size_t bytes_per_second = 44100 * frame_bytes;

  // Closes the show's audio device and SDL's audio, and sends what is opened
  // next to `file`.
  explicit DiskAudio(std::filesystem::path file);
  // Closes the device again, puts the environment back and removes the file.
  ~DiskAudio();
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

  std::size_t WrittenBytes() const;
  std::vector<std::uint8_t> Written() const;
  // Waits until at least `bytes` are written; false after `limit`.
  bool WaitFor(std::size_t bytes, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

 private:
  std::filesystem::path file;
  std::optional<std::string> old_driver, old_file;
};

// Byte offset of the first frame (both samples) that is not silent, at or after `from`; npos when none.
std::size_t FirstSoundingFrame(const std::vector<std::uint8_t>& pcm, std::size_t from = 0);
// True when bytes [from, to) are all zero.
bool Silent(const std::vector<std::uint8_t>& pcm, std::size_t from, std::size_t to);

// The first `bytes` bytes of a compressed music file decoded to signed 16-bit
// samples at its own rate and channel count, by the decoding library itself.
std::vector<std::uint8_t> DecodedStart(const std::string& file, std::size_t bytes);

}  // namespace TestSupport
