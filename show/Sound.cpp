/*
 * Wraps Platform::Audio calls for one music stream. Every call is followed by ErrorGetCode, whose
 * result is dropped. Init opens the device and the stream, and the other calls act on that stream.
 */
#include "show/Sound.h"

#include "platform/Audio.h"

namespace Utils {

namespace Audio = Platform::Audio;

// Frees the stream even after CleanUp has done so. The header says the second release is refused
// and ignored.
Sound::~Sound() { Audio::StreamFree(stream); }

void Sound::Init(const std::string& fn) {
  Audio::Init(Audio::default_device, Audio::output_rate, win_hnd);
  stream = Audio::StreamCreateFile(fn);
  Audio::ErrorGetCode();  // errors are read and ignored: the show plays on in silence
}

void Sound::Play(std::int64_t from_ms) {
  Audio::Start();
  Audio::ErrorGetCode();
  // At 0 no seek is made, and the stream plays from its start.
  if (from_ms > 0) {
    Audio::ChannelSetPosition(stream, from_ms);
    Audio::ErrorGetCode();
  }
  Audio::ChannelPlay(stream, false);
  Audio::ErrorGetCode();
}

void Sound::Pause() {
  Audio::ChannelPause(stream);
  Audio::ErrorGetCode();
}

void Sound::Resume() {
  Audio::ChannelPlay(stream, false);
  Audio::ErrorGetCode();
}

void Sound::Seek(std::int64_t ms) {
  Audio::ChannelSetPosition(stream, ms);
  Audio::ErrorGetCode();
}

// The position is read from the library and returned as it comes, after its error code is read and
// dropped.
std::int64_t Sound::PositionMs() const {
  const std::int64_t ms = Audio::ChannelGetPosition(stream);
  Audio::ErrorGetCode();
  return ms;
}

void Sound::CleanUp() { Audio::StreamFree(stream); }

}  // namespace Utils
