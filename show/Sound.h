// The show's music: one compressed file streamed from disk. Every audio
// failure is read and ignored, so the show runs on silently with its timing
// unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace Utils {

class Sound {
 public:
  explicit Sound(std::uintptr_t win_hnd) : win_hnd(win_hnd) {}
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Opens the default output device at 44100 Hz and the stream for fn.
  void Init(const std::string& fn);
  // Starts output and plays the stream from from_ms into the file.
  void Play(std::int64_t from_ms = 0);
  // Stops the music where it is; Resume goes on from there.
  void Pause();
  void Resume();
  // Moves the music to ms into the file, sample exact; it plays on from there
  // if it was playing.
  void Seek(std::int64_t ms);
  // Where the music is, in ms into the file; -1 without a stream.
  std::int64_t PositionMs() const;
  // Releases the stream; releasing it again is refused by the library and ignored.
  void CleanUp();

  std::uint32_t Stream() const { return stream; }

 private:
  std::uint32_t stream = 0;
  std::uintptr_t win_hnd;
};

}  // namespace Utils
