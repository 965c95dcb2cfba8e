/*
 * Builds the outputs a run asks for, one constructor per output, all before the show loads. A file
 * that cannot be opened therefore throws at once.
 */
#include "show/Outputs.h"

#include "show/FramesOutput.h"
#include "show/MarksOutput.h"
#include "show/StatsOutput.h"
#include "show/VideoOutput.h"

namespace StarterKit {

// Outputs are pushed as frames, video, statistics, marks. If a later constructor throws, the
// outputs already in the local vector are destroyed as the exception leaves.
std::vector<std::unique_ptr<Output>> MakeOutputs(const Options& options, const Recording& recording) {
  std::vector<std::unique_ptr<Output>> outputs;
  if (options.IsCapturing())
    outputs.push_back(std::make_unique<FramesOutput>(options.capture_dir, options.capture_every));
  if (options.IsRecordingVideo())
    outputs.push_back(std::make_unique<VideoOutput>(options.video_file, recording.music_file,
                                                    recording.frames_per_second, recording.width, recording.height));
  if (!options.stats_file.empty()) outputs.push_back(std::make_unique<StatsOutput>(options.stats_file));
  if (!options.record_marks.empty()) outputs.push_back(std::make_unique<MarksOutput>(options.record_marks));
  return outputs;
}

}  // namespace StarterKit
