// Turning pictures into GL textures: image files decoded through SDL2_image,
// or raw bytes, each uploaded to a fresh 2-D texture on the active unit.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct SDL_Surface;

namespace TexLib {

class TexUtil {
 public:
  // Decodes the image file (PNG or JPEG) and uploads it as CreateTextureFromBitmap
  // does. A missing or undecodable file, or a picture of more pixels than
  // Platform::kMaxPicturePixels (checked on the header, before decoding),
  // throws std::runtime_error with one line "<path>: <reason>" before any GL
  // object is made. The decoder's warnings are reported as "<path>: ...".
  static GLuint CreateTextureFromFile(const std::string& path);
  // Uploads level 0 of the picture, top row first, so that its top row lies at
  // t = 0; colours and alpha as decoded; both filters GL_LINEAR. The texture
  // stays bound on the active unit. A picture the GL cannot hold throws
  // std::runtime_error; a null picture throws std::invalid_argument.
  static GLuint CreateTextureFromBitmap(SDL_Surface* bitmap);
  // Packed bytes, three (red, green, blue) or four (plus alpha) per pixel, first
  // row first, rows laid out as the current GL_UNPACK_ALIGNMENT says. Data
  // shorter than that throws std::invalid_argument instead of being over-read.
  static GLuint CreateRGBTexture(int width, int height, std::span<const std::uint8_t> rgb);
  static GLuint CreateRGBATexture(int width, int height, std::span<const std::uint8_t> rgba);
  // Culling off, 2-D texturing and alpha blending on, byte-aligned unpacking.
  static void InitTexturing();

  // Names a GL object for GL debuggers ("tunnel wall" instead of "texture 7");
  // does nothing on a GL without debug labels.
  static void LabelObject(GLenum identifier, GLuint name, const std::string& label);

  // Sets one pixel-store parameter (GL_UNPACK_ALIGNMENT, GL_PACK_ROW_LENGTH, ...)
  // for the life of the object and puts the previous value back afterwards, so
  // an upload or read-back leaves the caller's pixel-store state as it was.
  class ScopedPixelStore {
   public:
    ScopedPixelStore(GLenum pname, GLint value);
    ~ScopedPixelStore();
    ScopedPixelStore(const ScopedPixelStore&) = delete;
    ScopedPixelStore& operator=(const ScopedPixelStore&) = delete;

   private:
    GLenum pname;
    GLint previous = 0;
  };

 private:
  static GLuint CreatePackedTexture(int width, int height, std::span<const std::uint8_t> data, GLenum format,
                                    int bytes_per_pixel);
};

}  // namespace TexLib
