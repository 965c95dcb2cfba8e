// Music output over SDL2 audio and libmpg123, offering the few operations the
// show needs from an audio library: open the default device, stream a
// compressed file from disk, start, play from the beginning or from a
// position, free, and the code of the last error. Decoding happens on SDL's audio thread; nothing is
// done per frame. Every failure is reported only through ErrorGetCode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Audio {

enum Error : int {
  OK = 0,
  ERROR_INIT = 8,      // device not opened (Init not called or failed)
  ERROR_DEVICE = 23,   // no output device could be opened
  ERROR_FILEOPEN = 2,  // the file is missing or cannot be read
  ERROR_FILEFORM = 41, // the file is not a stream we can decode
  ERROR_HANDLE = 5,    // no stream with that handle
};

constexpr int default_device = -1;
constexpr int output_rate = 44100;

// Opens the output device (-1: the default) at the given rate. window is
// accepted for symmetry with other audio libraries and not used.
bool Init(int device, int frequency, std::uintptr_t window = 0);
// Opens a compressed file for streaming; returns its handle, or 0.
std::uint32_t StreamCreateFile(const std::string& file_name);
// Starts (or resumes) the output device.
bool Start();
// Plays a stream; restart rewinds it to the beginning first.
bool ChannelPlay(std::uint32_t handle, bool restart);
// Moves a stream to ms milliseconds from the file's start, sample exact; it
// plays from there when it plays (at once if it is playing).
bool ChannelSetPosition(std::uint32_t handle, std::int64_t ms);
// Stops a stream where it is; ChannelPlay (without restart) goes on from there.
bool ChannelPause(std::uint32_t handle);
// Where a stream is, in ms from the file's start: what the device plays next.
// -1 (and ERROR_HANDLE or ERROR_INIT) when there is no such stream.
std::int64_t ChannelGetPosition(std::uint32_t handle);
// Stops and releases a stream; a stale handle is refused (ERROR_HANDLE).
bool StreamFree(std::uint32_t handle);
// The result of the latest call.
int ErrorGetCode();
// Closes the device and frees every stream (for tests and orderly exits).
void Free();

// A whole compressed file decoded at its own rate as the player decodes it,
// for writing the music into a file rather than playing it. Needs no device.
struct DecodedFile {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved, signed 16-bit
  std::string error;                  // why the file could not be decoded ("cannot be read: ...")
  bool Ok() const { return error.empty(); }
};
DecodedFile DecodeFile(const std::string& file_name);

}  // namespace Platform::Audio
