/*
 * Sends SDL's audio to a file through its disk driver for the object's lifetime, and examines the
 * PCM written there. Both the constructor and the destructor shut the show's device and SDL audio
 * down. This is because SDL reads SDL_AUDIODRIVER and SDL_DISKAUDIOFILE only when audio starts.
 * WaitFor polls the file's size, and DecodedStart decodes an MP3 with mpg123 so tests have
 * reference bytes.
 */
#include "support/DiskAudio.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/Audio.h"

namespace TestSupport {

namespace {

// An optional keeps an unset variable apart from one set to the empty string.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// An originally unset variable is unset again, rather than being left defined as empty.
void Restore(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

// SDL picks its audio driver when its audio starts, so it is stopped first.
void StopAudio() {
  Platform::Audio::Free();
  // Quitting the subsystem makes the next audio start pick its driver from the environment again.
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

DiskAudio::DiskAudio(std::filesystem::path file_)
    : file(std::move(file_)), old_driver(Env("SDL_AUDIODRIVER")), old_file(Env("SDL_DISKAUDIOFILE")) {
  StopAudio();
  // A leftover file is removed so WrittenBytes counts only this run's output.
  std::filesystem::remove(file);
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);  // the driver names its file on every open
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

DiskAudio::~DiskAudio() {
  // The device is closed before the environment is restored, so the disk driver stops writing
  // before the file is removed.
  StopAudio();
  SDL_LogResetPriorities();
  Restore("SDL_AUDIODRIVER", old_driver);
  Restore("SDL_DISKAUDIOFILE", old_file);
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

std::size_t DiskAudio::WrittenBytes() const {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // A file that does not exist yet reads as 0 bytes, so WaitFor keeps polling instead of failing.
  return ec ? 0 : static_cast<std::size_t>(size);
}

std::vector<std::uint8_t> DiskAudio::Written() const {
  std::vector<std::uint8_t> bytes;
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    std::uint8_t chunk[65536];
    // The file is read in 64 KiB chunks until fread returns 0.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
  }
  return bytes;
}

bool DiskAudio::WaitFor(std::size_t bytes, std::chrono::milliseconds limit) const {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (WrittenBytes() < bytes) {
    // The size is checked before the clock, so a file already long enough returns true even with a
    // zero limit.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::size_t FirstSoundingFrame(const std::vector<std::uint8_t>& pcm, std::size_t from) {
  // The start is rounded down to a frame boundary, so from = 10 begins at byte 8. A frame sounds
  // if any of its two 16-bit samples is non-zero.
  for (std::size_t at = from / DiskAudio::frame_bytes * DiskAudio::frame_bytes; at + DiskAudio::frame_bytes <= pcm.size();
       at += DiskAudio::frame_bytes)
    if (pcm[at] | pcm[at + 1] | pcm[at + 2] | pcm[at + 3]) return at;
  return std::string::npos;
}

bool Silent(const std::vector<std::uint8_t>& pcm, std::size_t from, std::size_t to) {
  to = std::min(to, pcm.size());
  // After clamping to the data's end, an empty or inverted range counts as silent; for example,
  // from = to = size.
  return from >= to || std::all_of(pcm.begin() + static_cast<std::ptrdiff_t>(from),
                                   pcm.begin() + static_cast<std::ptrdiff_t>(to), [](std::uint8_t b) { return b == 0; });
}

std::vector<std::uint8_t> DecodedStart(const std::string& file, std::size_t bytes) {
  std::vector<std::uint8_t> pcm(bytes);
  std::size_t done = 0;
  mpg123_init();
  if (mpg123_handle* decoder = mpg123_new(nullptr, nullptr)) {
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clearing every format and then allowing one makes mpg123 output only 44100 Hz stereo signed
    // 16-bit.
    mpg123_format_none(decoder);
    mpg123_format(decoder, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(decoder, file.c_str()) == MPG123_OK) {
      while (done < bytes) {
        std::size_t got = 0;
        const int rc = mpg123_read(decoder, pcm.data() + done, bytes - done, &got);
        done += got;
        // MPG123_NEW_FORMAT comes when the stream's format first becomes known, and reading goes
        // on. Any other code, including the end of the stream, ends the loop.
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
      }
      mpg123_close(decoder);
    }
    mpg123_delete(decoder);
  }
  // The vector shrinks to what was decoded, so a file that fails to open gives an empty result.
  pcm.resize(done);
  return pcm;
}

}  // namespace TestSupport
