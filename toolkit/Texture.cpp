/*
 * Wraps one GL texture name and makes the texture's slot the active unit before each of its binds.
 * The file constructor hands the upload to TexLib::TexUtil or reserves an empty name. The
 * PixelArray constructor checks the array's size and then uploads it with the pixel-store state
 * pinned.
 */
#include "toolkit/Texture.h"

#include <stdexcept>
#include <string>

#include "toolkit/TexUtil.h"

namespace Utils {

Texture::Texture(const std::string& fn, GLenum slot_, int width_, int height_)
    : width(width_), height(height_), slot(slot_) {
  ActivateSlot(slot);
  glEnable(GL_TEXTURE_2D);
  if (!fn.empty()) {
    id = TexLib::TexUtil::CreateTextureFromFile(fn);
  } else {
    glGenTextures(1, &id);
    Bind();
  }
}

Texture::Texture(const PixelArray& data, GLenum slot_) : slot(slot_) {
  // The size check runs before any GL call, so a short array throws without creating a texture
  // name. The product is computed in std::size_t.
  if (data.rows < 0 || data.columns < 0 ||
      data.bytes.size() < static_cast<std::size_t>(data.rows) * data.columns * PixelArray::channels)
    throw std::invalid_argument("pixel array of " + std::to_string(data.bytes.size()) + " bytes for " +
                                std::to_string(data.rows) + " x " + std::to_string(data.columns) + " pixels");
  ActivateSlot(slot);
  glGenTextures(1, &id);
  Bind();
  TexLib::TexUtil::LabelObject(GL_TEXTURE, id, "pixel array");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // The array's rows are packed 4-byte pixels; a caller's wider unpack
  // alignment would make the GL read past the array's end.
  TexLib::TexUtil::ScopedPixelStore alignment(GL_UNPACK_ALIGNMENT, 4);
  // A row length of 0 makes each source row exactly data.columns pixels. Both stores are restored
  // when the constructor returns, after the upload.
  TexLib::TexUtil::ScopedPixelStore row_length(GL_UNPACK_ROW_LENGTH, 0);
  // A null pointer is passed only when the array has zero bytes, and the check above allows that
  // only when no pixels are needed.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data.columns, data.rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               data.bytes.empty() ? nullptr : data.bytes.data());
}

void Texture::Bind() const {
  ActivateSlot(slot);
  glBindTexture(GL_TEXTURE_2D, id);
}

void Texture::Unbind() const {
  ActivateSlot(slot);
  glBindTexture(GL_TEXTURE_2D, 0);
  ActivateSlot(GL_TEXTURE0);
}

void Texture::Delete() { glDeleteTextures(1, &id); }

void Texture::ActivateSlot(GLenum slot) { glActiveTexture(slot); }

}  // namespace Utils
