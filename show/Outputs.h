// The outputs a run's options ask for, in the order they are finished:
// captured frames, video, statistics, time marks. A new kind of output is a
// new Output and a line here; the game loop does not change.
#pragma once

#include <memory>
#include <vector>

#include "show/Options.h"
#include "show/Output.h"

namespace StarterKit {

// What the outputs need of the show that the options do not say.
struct Recording {
  const char* music_file = nullptr;
  int frames_per_second = 0;
  int width = 0, height = 0;  // the creation size
};

// Throws std::runtime_error with a one-line reason when an output's file
// cannot be opened.
std::vector<std::unique_ptr<Output>> MakeOutputs(const Options& options, const Recording& recording);

}  // namespace StarterKit
