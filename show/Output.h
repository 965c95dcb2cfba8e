// One thing a run writes besides the picture on screen: the captured frames,
// the video, the statistics, the time marks. The game holds its outputs in a
// list and treats them alike: made before loading (so a path that cannot be
// written costs no wait), told when the show begins, handed each frame and
// each mark, finished when the show ends, abandoned when it never ran.
#pragma once

#include <cstdint>

#include "show/FrameStats.h"

class SynchCapture;

namespace StarterKit {

class Output {
 public:
  // What an output may want to know of the show once it is loaded.
  struct Start {
    std::int64_t start_ms = 0;              // the show time of the first frame
    std::int64_t end_ms = 0;                // where the run ends at the latest
    SynchCapture* marks = nullptr;          // the timeline's mark recorder
  };

  virtual ~Output() = default;

  // True when the frames' render cost must be measured finished on the GL.
  virtual bool MeasuresFrames() const { return false; }
  // The show is loaded and about to play from start.start_ms.
  virtual void Begin(const Start& start) { (void)start; }
  // A frame is drawn (width x height in the back buffer, before anything is
  // drawn over it); row says what it shows and what it cost. False when the
  // output failed (said on standard error): the run stops.
  virtual bool TakeFrame(const FrameStats::Row& row, int width, int height) {
    (void)row, (void)width, (void)height;
    return true;
  }
  // The viewer asked for a time mark (Space).
  virtual void TakeMark() {}
  // The show has ended: writes what is left. False when that failed (said on
  // standard error). Needs the GL context of the frames.
  virtual bool Finish() = 0;
  // The show never ran (refused, or failed to load): lets go without finishing.
  virtual void Abandon() {}
};

}  // namespace StarterKit
