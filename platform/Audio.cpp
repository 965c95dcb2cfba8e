#include "platform/Audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>

#include <map>
#include <memory>
#include <vector>

#include "platform/Files.h"

namespace Platform::Audio {

namespace {

// One compressed file and its decoder, which reads the bytes in memory through
// ReadAt and SeekTo.
struct Decoder {
  FileContents file;
  std::size_t position = 0;
  mpg123_handle* handle = nullptr;
  long rate = 0;
  int channels = 0;

  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() {
    if (handle) {
      mpg123_close(handle);
      mpg123_delete(handle);
    }
  }
};

// One file played on the device. The decoder and the converter are touched
// only with the audio device locked, because SDL's audio thread reads them in
// the callback.
struct Stream {
  Decoder decoder;
  SDL_AudioStream* converter = nullptr;
  bool is_playing = false;
  bool at_end = false;

  ~Stream() {
    if (converter) SDL_FreeAudioStream(converter);
  }
};

struct Device {
  SDL_AudioDeviceID id = 0;
  SDL_AudioSpec obtained{};  // the format the device opened with
  std::map<std::uint32_t, std::unique_ptr<Stream>> streams;
  std::uint32_t next_handle = 1;
  int last_error = OK;
  bool decoder_library_ready = false;
};

Device& TheDevice() {
  static Device device;
  return device;
}

bool Fail(int code) {
  TheDevice().last_error = code;
  return false;
}

bool Succeed() {
  TheDevice().last_error = OK;
  return true;
}

// The decoder's reader over the file's bytes in memory, like read() and lseek().
mpg123_ssize_t ReadAt(void* handle, void* out, size_t count) {
  Decoder& s = *static_cast<Decoder*>(handle);
  const std::size_t n = std::min(count, s.file.bytes.size() - s.position);
  std::memcpy(out, s.file.bytes.data() + s.position, n);
  s.position += n;
  return static_cast<mpg123_ssize_t>(n);
}

off_t SeekTo(void* handle, off_t offset, int whence) {
  Decoder& s = *static_cast<Decoder*>(handle);
  const off_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<off_t>(s.position)
                     : whence == SEEK_END ? static_cast<off_t>(s.file.bytes.size())
                                          : -1;
  if (base < 0 || base + offset < 0 || base + offset > static_cast<off_t>(s.file.bytes.size())) {
    errno = EINVAL;
    return -1;
  }
  s.position = static_cast<std::size_t>(base + offset);
  return static_cast<off_t>(s.position);
}

// Pulls decoded bytes of one stream into the converter until it can serve `bytes`.
void Refill(Stream& s, int bytes) {
  std::vector<unsigned char> buffer(16384);
  while (!s.at_end && SDL_AudioStreamAvailable(s.converter) < bytes) {
    size_t done = 0;
    int rc = mpg123_read(s.decoder.handle, buffer.data(), buffer.size(), &done);
    if (done > 0) SDL_AudioStreamPut(s.converter, buffer.data(), static_cast<int>(done));
    if (rc == MPG123_DONE || (rc != MPG123_OK && rc != MPG123_NEW_FORMAT && done == 0)) {
      s.at_end = true;
      SDL_AudioStreamFlush(s.converter);
    }
  }
}

// Moves a stream to ms from the file's start (to its end when the file is
// shorter), dropping whatever was converted ahead. Needs the device locked.
void Rewind(Stream& s, std::int64_t ms) {
  const off_t sample = static_cast<off_t>(std::max<std::int64_t>(0, ms) * s.decoder.rate / 1000);
  // The decoder scans the frames up to the sample, so the position is exact.
  s.at_end = mpg123_seek(s.decoder.handle, sample, SEEK_SET) < 0;
  SDL_AudioStreamClear(s.converter);
  if (s.at_end) SDL_AudioStreamFlush(s.converter);
}

void Mix(void*, Uint8* out, int len) {
  SDL_memset(out, 0, len);
  std::vector<Uint8> chunk(len);
  for (auto& [handle, stream] : TheDevice().streams) {
    if (!stream->is_playing) continue;
    Refill(*stream, len);
    int got = SDL_AudioStreamGet(stream->converter, chunk.data(), len);
    if (got > 0) SDL_MixAudioFormat(out, chunk.data(), AUDIO_S16SYS, got, SDL_MIX_MAXVOLUME);
    if (got < len && stream->at_end) stream->is_playing = false;
  }
}

// ALSA's library prints its own diagnostics when a machine has no sound card;
// audio failures are silent in the show, so they are dropped here.
void SilenceAlsa(const char*, int, const char*, int, const char*, ...) {}

bool OpenDecoderLibrary() {
  Device& d = TheDevice();
  if (!d.decoder_library_ready) d.decoder_library_ready = mpg123_init() == MPG123_OK;
  return d.decoder_library_ready;
}

// Reads the file and opens its decoder at its own rate and channel count,
// signed 16-bit; returns OK or the error code.
int OpenDecoder(Decoder& s, const std::string& file_name) {
  if (!OpenDecoderLibrary()) return ERROR_FILEFORM;
  s.file = ReadFile(file_name);
  if (!s.file.Ok()) return ERROR_FILEOPEN;
  s.handle = mpg123_new(nullptr, nullptr);
  if (!s.handle) return ERROR_FILEFORM;
  mpg123_param(s.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Decode to signed 16-bit at whatever rate and channel count the file has;
  // the player's converter takes it to the device's format.
  mpg123_format_none(s.handle);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(s.handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_replace_reader_handle(s.handle, ReadAt, SeekTo, nullptr) != MPG123_OK ||
      mpg123_open_handle(s.handle, &s) != MPG123_OK)
    return ERROR_FILEFORM;

  int encoding = 0;
  if (mpg123_getformat(s.handle, &s.rate, &s.channels, &encoding) != MPG123_OK) return ERROR_FILEFORM;
  mpg123_format_none(s.handle);  // hold the format fixed for the whole file
  mpg123_format(s.handle, s.rate, s.channels, encoding);
  return OK;
}

}  // namespace

bool Init(int device, int frequency, std::uintptr_t) {
  Device& d = TheDevice();
  if (d.id != 0) return Succeed();
  if (device != default_device) return Fail(ERROR_DEVICE);
  snd_lib_error_set_handler(SilenceAlsa);
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(ERROR_DEVICE);

  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 2048;
  want.callback = Mix;
  d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &d.obtained, 0);
  if (d.id == 0) return Fail(ERROR_DEVICE);
  if (d.obtained.format != AUDIO_S16SYS) {  // we mix signed 16-bit only
    SDL_CloseAudioDevice(d.id);
    d.id = 0;
    return Fail(ERROR_DEVICE);
  }
  return Succeed();
}

std::uint32_t StreamCreateFile(const std::string& file_name) {
  Device& d = TheDevice();
  if (d.id == 0) return Fail(ERROR_INIT), 0;

  auto s = std::make_unique<Stream>();
  if (int error = OpenDecoder(s->decoder, file_name); error != OK) return Fail(error), 0;
  s->converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(s->decoder.channels),
                                    static_cast<int>(s->decoder.rate), d.obtained.format, d.obtained.channels, d.obtained.freq);
  if (!s->converter) return Fail(ERROR_FILEFORM), 0;

  SDL_LockAudioDevice(d.id);
  std::uint32_t handle = d.next_handle++;
  d.streams[handle] = std::move(s);
  SDL_UnlockAudioDevice(d.id);
  Succeed();
  return handle;
}

bool Start() {
  Device& d = TheDevice();
  if (d.id == 0) return Fail(ERROR_INIT);
  SDL_PauseAudioDevice(d.id, 0);
  return Succeed();
}

bool ChannelPlay(std::uint32_t handle, bool restart) {
  Device& d = TheDevice();
  if (d.id == 0) return Fail(ERROR_INIT);
  SDL_LockAudioDevice(d.id);
  auto it = d.streams.find(handle);
  bool found = it != d.streams.end();
  if (found) {
    Stream& s = *it->second;
    if (restart) Rewind(s, 0);
    s.is_playing = true;
  }
  SDL_UnlockAudioDevice(d.id);
  return found ? Succeed() : Fail(ERROR_HANDLE);
}

bool ChannelSetPosition(std::uint32_t handle, std::int64_t ms) {
  Device& d = TheDevice();
  if (d.id == 0) return Fail(ERROR_INIT);
  SDL_LockAudioDevice(d.id);
  auto it = d.streams.find(handle);
  bool found = it != d.streams.end();
  if (found) Rewind(*it->second, ms);
  SDL_UnlockAudioDevice(d.id);
  return found ? Succeed() : Fail(ERROR_HANDLE);
}

bool ChannelPause(std::uint32_t handle) {
  Device& d = TheDevice();
  if (d.id == 0) return Fail(ERROR_INIT);
  SDL_LockAudioDevice(d.id);
  auto it = d.streams.find(handle);
  bool found = it != d.streams.end();
  if (found) it->second->is_playing = false;
  SDL_UnlockAudioDevice(d.id);
  return found ? Succeed() : Fail(ERROR_HANDLE);
}

std::int64_t ChannelGetPosition(std::uint32_t handle) {
  Device& d = TheDevice();
  if (d.id == 0) return Fail(ERROR_INIT), -1;
  SDL_LockAudioDevice(d.id);
  auto it = d.streams.find(handle);
  std::int64_t ms = -1;
  if (it != d.streams.end()) {
    const Stream& s = *it->second;
    // The decoder is ahead by what waits converted in the stream.
    const int frame_bytes = d.obtained.channels * static_cast<int>(SDL_AUDIO_BITSIZE(d.obtained.format) / 8);
    const double ahead_s = frame_bytes > 0 && d.obtained.freq > 0
                               ? static_cast<double>(SDL_AudioStreamAvailable(s.converter)) / frame_bytes /
                                     d.obtained.freq
                               : 0.0;
    const off_t decoded = mpg123_tell(s.decoder.handle);
    if (decoded >= 0 && s.decoder.rate > 0)
      ms = std::max<std::int64_t>(0, std::llround((static_cast<double>(decoded) / s.decoder.rate - ahead_s) * 1000));
  }
  SDL_UnlockAudioDevice(d.id);
  if (ms < 0) return Fail(ERROR_HANDLE), -1;
  Succeed();
  return ms;
}

bool StreamFree(std::uint32_t handle) {
  Device& d = TheDevice();
  if (d.id == 0) return Fail(ERROR_INIT);
  SDL_LockAudioDevice(d.id);
  bool found = d.streams.erase(handle) > 0;
  SDL_UnlockAudioDevice(d.id);
  return found ? Succeed() : Fail(ERROR_HANDLE);
}

int ErrorGetCode() { return TheDevice().last_error; }

DecodedFile DecodeFile(const std::string& file_name) {
  DecodedFile out;
  Decoder s;
  if (int error = OpenDecoder(s, file_name); error != OK) {
    out.error = error != ERROR_FILEOPEN                             ? "is not an MPEG audio file that can be decoded"
                : s.file.status == FileContents::Status::Missing ? "is missing"
                                                                  : "cannot be read: " + s.file.error;
    return out;
  }
  out.rate = static_cast<int>(s.rate);
  out.channels = s.channels;
  std::vector<unsigned char> buffer(65536);
  for (;;) {
    size_t done = 0;
    const int rc = mpg123_read(s.handle, buffer.data(), buffer.size(), &done);
    const auto* first = reinterpret_cast<const std::int16_t*>(buffer.data());
    out.samples.insert(out.samples.end(), first, first + done / sizeof(std::int16_t));
    if (rc == MPG123_DONE) break;
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
      out.error = std::string("cannot be decoded: ") + mpg123_plain_strerror(rc);
      out.samples.clear();
      break;
    }
  }
  return out;
}

void Free() {
  Device& d = TheDevice();
  if (d.id != 0) {
    SDL_CloseAudioDevice(d.id);  // waits for the callback to finish
    d.id = 0;
  }
  d.streams.clear();
}

}  // namespace Platform::Audio
