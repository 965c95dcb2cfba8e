// A video file with sound, written through FFmpeg's libraries: H.264 pictures
// from RGBA frames and AAC sound from 16-bit samples, in the container that the
// file name's extension names (.mp4 or .mkv). The container and the encoders
// are theirs; the timing is ours: picture n lasts from n / rate seconds, and
// the sound's first sample is at 0 with the first picture.
//
// Everything is written to a temporary beside the target (a PartFile, a name
// no other run holds) and renamed at Close, so the name never holds a
// half-written video: a file that fails, or is destroyed without Close, is
// removed, and an old file under the name stays as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/PartFile.h"
#include "platform/PixelOrder.h"

namespace Platform {

struct VideoSettings {
  int width = 1280;
  int height = 720;
  int frames_per_second = 30;
  int audio_rate = 44100;  // of the samples handed to AddSamples
  int audio_channels = 2;  // 0: no sound stream
};

class VideoFile {
 public:
  // Opens the temporary file, the encoders and the container; throws
  // std::runtime_error with "PATH: cannot write the video: REASON" when any
  // of it fails (nothing is left on disk then).
  VideoFile(std::string path, const VideoSettings& settings);
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Encodes picture `number` (0 is the first, at time 0): 4 bytes a pixel in
  // `order`, rows bottom first, tightly packed. Any size is scaled to the
  // video's. Either order gives the same picture. False once the file could
  // not be written (see Error).
  bool AddFrame(const std::uint8_t* pixels, int width, int height, std::int64_t number,
                PixelOrder order = PixelOrder::rgba);
  // Encodes interleaved samples that continue the sound (`frames` samples
  // per channel). False once the file could not be written.
  bool AddSamples(const std::int16_t* samples, std::size_t frames);
  // Drains the encoders, finishes the container and renames the file to its
  // name. False (and no file under either name) when that fails.
  bool Close();

  // "PATH: cannot write the video: REASON" after a failure, else empty.
  const std::string& Error() const { return error; }
  const std::string& Path() const { return path; }
  // The name written to until Close renames it.
  const std::string& TemporaryPath() const { return part.Path(); }

 private:
  struct Codecs;
  bool Fail(const std::string& reason);
  bool Fail(int av_error);
  void Discard();

  std::string path;
  PartFile part;
  VideoSettings settings;
  std::unique_ptr<Codecs> codecs;
  std::string error;
  bool is_closed = false;
};

}  // namespace Platform
