// A short sequence of image textures shown one at a time; frame i of the base
// name "img/dude.png" is the file "img/dude.png<i>" (img/dude.png0, ...).
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "toolkit/Texture.h"

namespace Utils {

class TexAnim {
 public:
  TexAnim() = default;

  // Loads frames fn + "0" ... fn + std::to_string(num_frames - 1) on unit 0,
  // once each, unbinding each right away. A frame that cannot be loaded
  // throws (as Texture does) after freeing the frames this call loaded; the
  // animation then keeps what it had.
  void LoadFromFile(const std::string& fn, int num_frames);

  GLenum Slot() const { return slot; }
  int CurFrame() const { return cur_frame; }
  // Values outside 0 ... frame count - 1 are ignored.
  void SetCurFrame(int frame);
  int FrameCount() const { return static_cast<int>(frames.size()); }

  // Bind / Unbind of the current frame; nothing without frames.
  void Bind() const;
  void Unbind() const;
  // Frees every frame's GL texture.
  void Delete();

 private:
  const Texture* Current() const;

  std::vector<Texture> frames;
  GLenum slot = GL_TEXTURE0;
  int cur_frame = 0;
};

}  // namespace Utils
