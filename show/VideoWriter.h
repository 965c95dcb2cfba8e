// The show as one video file with its music: every frame is read back off the
// render thread (through a FrameWriter with one writer, so the encoder gets
// the frames in order) and encoded together with the stretch of the music
// that plays under it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/VideoFile.h"
#include "show/FrameWriter.h"

namespace StarterKit {

class VideoWriter {
 public:
  // Decodes the music and opens the file (under its temporary name); throws
  // std::runtime_error with a one-line reason when either fails.
  VideoWriter(const std::string& path, const std::string& music_file, int frames_per_second, int width, int height);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // Update `update`'s picture (read from the back buffer) is the next frame;
  // the first one written starts the video, with the music from that
  // update's time on. False once the video could not be written (said on
  // standard error).
  bool Write(std::int64_t update, int width, int height);
  // Encodes what is left, finishes the file and gives it its name. False
  // (said on standard error, no file left) when that fails or a frame failed.
  // Needs the GL context of the Write calls.
  bool Finish();

  const std::string& Path() const { return path; }

 private:
  bool Encode(FrameWriter::Frame& frame, std::string& why);
  // The first sample (per channel) of update `update`'s time.
  std::int64_t SampleAt(std::int64_t update) const;

  std::string path;
  Platform::Audio::DecodedFile music;
  int frames_per_second;
  std::unique_ptr<Platform::VideoFile> file;
  std::int64_t first_update = -1;  // set by the first frame encoded
  std::int64_t next_sample = 0;    // the first sample not yet handed to the file
  bool finished = false, succeeded = false;
  FrameWriter frames;  // last: its writer stops before the file goes
};

}  // namespace StarterKit
