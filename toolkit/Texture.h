// One 2-D texture bound to a fixed texture unit (its slot): made from an image
// file, from an array of pixels, or empty as a render target. Every texture of
// the show lives on GL_TEXTURE0.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "toolkit/PixelArray.h"

namespace Utils {

class Texture {
 public:
  // Makes `slot` the active unit and switches 2-D texturing on for it; then
  // loads the image file `fn` (TexLib::TexUtil::CreateTextureFromFile, which
  // throws for a missing or undecodable file), or, with an empty `fn`, binds a
  // fresh name without storage. The new texture stays bound on `slot`.
  // `width` and `height` are only stored; they are not the image's size.
  Texture(const std::string& fn, GLenum slot, int width, int height);
  // Pixels of data.rows rows by data.columns columns, row 0 at t = 0; linear
  // filters, clamped in s and repeated in t. Leaves the 2-D texturing switch
  // alone; the new texture stays bound on `slot`, which stays active. An array
  // with fewer bytes than its size needs throws std::invalid_argument.
  Texture(const PixelArray& data, GLenum slot);

  int Width() const { return width; }
  int Height() const { return height; }
  GLuint Id() const { return id; }
  GLenum Slot() const { return slot; }

  // Leaves `slot` active.
  void Bind() const;
  // Binds name 0 on `slot`, then makes unit 0 active whatever the slot.
  void Unbind() const;
  // Frees the GL texture; Id() keeps the old name.
  void Delete();

  static void ActivateSlot(GLenum slot);

 private:
  int width = 0;
  int height = 0;
  GLuint id = 0;
  GLenum slot = GL_TEXTURE0;
};

}  // namespace Utils
