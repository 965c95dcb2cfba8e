#include "show/FrameWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/ImageFile.h"
#include "platform/PartFile.h"

namespace StarterKit {

namespace {

// zlib's fastest level: a frame compresses in a few tens of milliseconds,
// about a third of the smallest level's time, for files a little larger.
constexpr int png_compression_level = 1;

}  // namespace

FrameWriter::FrameWriter(std::string folder_, int writers_)
    : folder(std::move(folder_)),
      sink([this](Frame& frame, std::string& why) { return WritePng(frame, why); }),
      writer_count(std::max(1, writers_)),
      max_queued(static_cast<std::size_t>(writer_count)) {}

FrameWriter::FrameWriter(Sink sink_, const SinkSettings& settings)
    : sink(std::move(sink_)),
      writer_count(std::max(1, settings.writers)),
      max_queued(static_cast<std::size_t>(std::max(1, settings.queued))),
      read_order(settings.any_order ? Platform::PixelOrder::bgra : Platform::PixelOrder::rgba) {}

FrameWriter::~FrameWriter() { Finish(); }

std::string FrameWriter::PathFor(std::int64_t frame) const {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
  return (std::filesystem::path(folder) / name).string();
}

bool FrameWriter::Write(std::int64_t frame, int width, int height) {
  if (finished || failed) return false;
  if (writers.empty())
    for (int i = 0; i < writer_count; ++i) writers.emplace_back([this] { WriterLoop(); });

  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  if (pbo[0] == 0) glGenBuffers(2, pbo);
  // The read goes into the buffer not holding the pending frame.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo[next_pbo]);
  if (bytes != pbo_bytes) {
    HandOverPending();  // still in the other buffer at the old size
    for (GLuint b : pbo) {
      glBindBuffer(GL_PIXEL_PACK_BUFFER, b);
      glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo[next_pbo]);
    pbo_bytes = bytes;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, read_order == Platform::PixelOrder::bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // Every other read of the show goes to client memory.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);

  HandOverPending();
  pending.index = frame;
  pending.width = width;
  pending.height = height;
  pending.order = read_order;
  has_pending = true;
  next_pbo ^= 1;
  return !failed;
}

bool FrameWriter::WritePng(Frame& frame, std::string& why) const {
  // The file is opaque, as the screen looks.
  for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
  Platform::PngOptions how;
  how.compression_level = png_compression_level;
  how.bottom_row_first = true;
  // Under a temporary name until complete: a frame file is whole or absent.
  const std::string path = PathFor(frame.index);
  Platform::PartFile part(path);
  if (!part.Ok())
    why = part.Error();
  else if (Platform::SavePng(part.Path(), frame.width, frame.height, frame.pixels, how, &why) && part.Commit(false))
    return true;
  else if (why.empty())
    why = part.Error();
  why = path + ": cannot write the captured frame: " + why;
  return false;
}

void FrameWriter::HandOverPending() {
  if (!has_pending) return;
  has_pending = false;
  Job job = std::move(pending);
  pending = Job{};
  {
    std::unique_lock lock(mutex);
    if (!spare.empty()) {
      job.pixels = std::move(spare.back());
      spare.pop_back();
    }
  }
  const std::size_t bytes = static_cast<std::size_t>(job.width) * job.height * 4;
  job.pixels.resize(bytes);
  // The pending frame sits in the buffer the next read does not use.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo[next_pbo ^ 1]);
  if (const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT)) {
    std::memcpy(job.pixels.data(), mapped, bytes);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  } else {
    std::fprintf(stderr, "update %lld: cannot read the captured frame back\n", static_cast<long long>(job.index));
    failed = true;
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (!failed) Enqueue(std::move(job));
}

void FrameWriter::Enqueue(Job job) {
  std::unique_lock lock(mutex);
  // Room for a few frames waiting behind the ones being written.
  room_ready.wait(lock, [this] { return queue.size() < max_queued || failed; });
  if (failed) return;
  queue.push_back(std::move(job));
  work_ready.notify_one();
}

void FrameWriter::WriterLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      work_ready.wait(lock, [this] { return !queue.empty() || stopping; });
      if (queue.empty()) return;
      job = std::move(queue.front());
      queue.pop_front();
      room_ready.notify_one();
    }
    std::string why;
    if (!failed && !sink(job, why) && !failed.exchange(true)) std::fprintf(stderr, "%s\n", why.c_str());
    std::unique_lock lock(mutex);
    spare.push_back(std::move(job.pixels));
    if (failed) {
      queue.clear();  // a full disk takes no more frames
      room_ready.notify_all();
    }
  }
}

bool FrameWriter::Finish() {
  if (finished) return !failed;
  finished = true;
  if (!failed) HandOverPending();
  has_pending = false;
  if (pbo[0] != 0) {
    glDeleteBuffers(2, pbo);
    pbo[0] = pbo[1] = 0;
  }
  {
    std::unique_lock lock(mutex);
    stopping = true;
  }
  work_ready.notify_all();
  for (auto& w : writers) w.join();
  writers.clear();
  return !failed;
}

}  // namespace StarterKit
