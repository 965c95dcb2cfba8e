#include "show/VideoWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace StarterKit {

namespace {

// Frames read and waiting for the encoder: enough to ride out a run of
// frames that encode slowly while the show draws quick ones, few enough that
// 4K frames (33 MB each) do not pile up.
constexpr int frames_queued = 4;

}  // namespace

VideoWriter::VideoWriter(const std::string& path_, const std::string& music_file, int frames_per_second_, int width,
                         int height)
    : path(path_),
      music(Platform::Audio::DecodeFile(music_file)),
      frames_per_second(frames_per_second_),
      frames([this](FrameWriter::Frame& frame, std::string& why) { return Encode(frame, why); },
             {.writers = 1, .queued = frames_queued, .any_order = true}) {
  if (!music.Ok()) throw std::runtime_error(music_file + ": " + music.error + "; the video's sound comes from it");
  Platform::VideoSettings settings;
  settings.width = width;
  settings.height = height;
  settings.frames_per_second = frames_per_second;
  settings.audio_rate = music.rate;
  settings.audio_channels = music.channels;
  file = std::make_unique<Platform::VideoFile>(path, settings);
}

VideoWriter::~VideoWriter() { frames.Finish(); }

std::int64_t VideoWriter::SampleAt(std::int64_t update) const {
  return std::llround(static_cast<double>(update) * music.rate / frames_per_second);
}

bool VideoWriter::Encode(FrameWriter::Frame& frame, std::string& why) {
  if (first_update < 0) {
    first_update = frame.index;
    next_sample = SampleAt(first_update);
  }
  bool ok = file->AddFrame(frame.pixels.data(), frame.width, frame.height, frame.index - first_update, frame.order);
  // The music under this frame, up to the next one's time; silence past its end.
  const std::int64_t end = SampleAt(frame.index + 1);
  const std::int64_t available = static_cast<std::int64_t>(music.samples.size()) / music.channels;
  if (ok && next_sample < end) {
    const std::int64_t from_music = std::clamp<std::int64_t>(available - next_sample, 0, end - next_sample);
    if (from_music > 0)
      ok = file->AddSamples(music.samples.data() + next_sample * music.channels, static_cast<std::size_t>(from_music));
    if (ok && from_music < end - next_sample) {
      const std::vector<std::int16_t> silence(static_cast<std::size_t>((end - next_sample - from_music) * music.channels));
      ok = file->AddSamples(silence.data(), silence.size() / music.channels);
    }
    next_sample = end;
  }
  if (!ok) why = file->Error();
  return ok;
}

bool VideoWriter::Write(std::int64_t update, int width, int height) { return frames.Write(update, width, height); }

bool VideoWriter::Finish() {
  if (finished) return succeeded;
  finished = true;
  if (!frames.Finish()) {
    file.reset();  // said why already; the temporary file goes with it
    return false;
  }
  succeeded = file->Close();
  if (!succeeded) std::fprintf(stderr, "%s\n", file->Error().c_str());
  return succeeded;
}

}  // namespace StarterKit
