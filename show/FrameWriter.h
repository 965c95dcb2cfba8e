// Writes the pictures on screen off the render thread: by default to
// numbered PNG files, the frames of a capture run ("frame_000042.png" for
// update 42); or to any sink, such as a video encoder.
//
// Each Write starts reading the back buffer into a pixel-buffer object, so
// the GL is not waited for, and hands the frame of the previous Write to a
// small pool of writer threads that compress (PNG at a fast level) and write
// while the show renders on. At most a few frames wait for them; a Write
// beyond that waits for a writer to finish one (memory stays bounded and the
// show slows to the writers' pace). With one writer the sink gets the frames
// in the order they were written. A sink may take the pixels in the order
// the GL reads fastest, so the drawing thread spends no time reordering them.
#pragma once

#include <epoxy/gl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PixelOrder.h"

namespace StarterKit {

class FrameWriter {
 public:
  static constexpr int default_writers = 2;

  struct Frame {
    std::int64_t index = 0;  // the update's
    int width = 0, height = 0;
    Platform::PixelOrder order = Platform::PixelOrder::rgba;
    std::vector<std::uint8_t> pixels;  // 4 bytes a pixel in `order`, bottom row first, as read
  };
  struct SinkSettings {
    int writers = 1;
    int queued = 1;            // frames read and waiting for a writer, at most (at least 1)
    // The pixels in the order the GL reads fastest, else RGBA. Desktop GLs
    // keep a window's pixels blue first (Mesa's software renderer among
    // them, whatever it answers for GL_IMPLEMENTATION_COLOR_READ_FORMAT):
    // read so, a frame is a plain copy; read red first, the drawing thread
    // reorders every pixel (twice the time on Mesa's software renderer).
    bool any_order = false;
  };
  // Takes one frame on a writer thread (it may change the pixels). Returns
  // false when it could not, with the one-line reason in `why`; the first
  // such reason is printed on standard error and the writing stops.
  using Sink = std::function<bool(Frame& frame, std::string& why)>;

  // PNG files in the folder.
  explicit FrameWriter(std::string folder, int writers = default_writers);
  FrameWriter(Sink sink, const SinkSettings& settings);
  // Finish()es: no frame handed over is lost.
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // The file name of update `frame`'s picture inside the PNG folder.
  std::string PathFor(std::int64_t frame) const;
  // Reads the back buffer (width x height from the origin) as update `frame`'s
  // picture; PNG files are written top row first and opaque. Returns false
  // once a frame could not be written (the first failure is reported on
  // standard error with the file's name and the reason); the frames after it
  // are not written.
  bool Write(std::int64_t frame, int width, int height);
  // Hands over the last frame read, waits until every frame is written and
  // stops the writers. Needs the GL context of the Write calls when a frame is
  // still being read. Returns false when any frame could not be written.
  bool Finish();

 private:
  using Job = Frame;
  bool WritePng(Frame& frame, std::string& why) const;
  void HandOverPending();
  void Enqueue(Job job);
  void WriterLoop();

  std::string folder;
  Sink sink;
  int writer_count;
  std::size_t max_queued;
  Platform::PixelOrder read_order = Platform::PixelOrder::rgba;
  std::vector<std::thread> writers;

  // The pixel-buffer objects, used in turn: one is being filled while the
  // other one's frame is handed over.
  GLuint pbo[2] = {0, 0};
  std::size_t pbo_bytes = 0;
  int next_pbo = 0;
  bool has_pending = false;
  Job pending;  // frame, width and height of the read under way

  std::mutex mutex;
  std::condition_variable work_ready, room_ready;
  std::deque<Job> queue;
  std::vector<std::vector<std::uint8_t>> spare;  // buffers the writers are done with
  bool stopping = false;
  std::atomic<bool> failed{false};
  bool finished = false;
};

}  // namespace StarterKit
