/*
 * Frames load into a local vector that replaces the old set only once every frame has loaded. The
 * current frame is checked against the frame count each time it is used.
 */
#include "toolkit/TexAnim.h"

#include <stdexcept>

namespace Utils {

void TexAnim::LoadFromFile(const std::string& fn, int num_frames) {
  // A negative count throws before anything loads; a count of 0 leaves the animation with no
  // frames.
  if (num_frames < 0) throw std::invalid_argument(fn + ": " + std::to_string(num_frames) + " frames");
  std::vector<Texture> loaded;
  loaded.reserve(static_cast<std::size_t>(num_frames));
  try {
    for (int i = 0; i < num_frames; ++i) {
      loaded.emplace_back(fn + std::to_string(i), GL_TEXTURE0, 0, 0);
      loaded.back().Unbind();
    }
  } catch (...) {
    // The textures this call already made are freed before the error goes on, and the old frames
    // stay in place.
    for (Texture& t : loaded) t.Delete();
    throw;
  }
  frames = std::move(loaded);
  slot = GL_TEXTURE0;
}

void TexAnim::SetCurFrame(int frame) {
  // An out-of-range frame leaves the current frame as it was; with no frames, every value is out
  // of range.
  if (frame >= 0 && frame < FrameCount()) cur_frame = frame;
}

const Texture* TexAnim::Current() const {
  // A reload with fewer frames can leave cur_frame past the end.
  if (cur_frame < 0 || cur_frame >= FrameCount()) return nullptr;
  return &frames[static_cast<std::size_t>(cur_frame)];
}

void TexAnim::Bind() const {
  if (const Texture* t = Current()) t->Bind();
}

void TexAnim::Unbind() const {
  if (const Texture* t = Current()) t->Unbind();
}

void TexAnim::Delete() {
  for (Texture& t : frames) t.Delete();
}

}  // namespace Utils
