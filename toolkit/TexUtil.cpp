#include "toolkit/TexUtil.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/Files.h"
#include "platform/ImageFile.h"
#include "toolkit/InputError.h"

namespace TexLib {

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Error texts of the decoder may carry line breaks; the report is one line.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

void CheckPixelBudget(const std::string& path, std::uint32_t width, std::uint32_t height) {
  if (std::uint64_t{width} * height <= Platform::kMaxPicturePixels) return;
  throw std::runtime_error(path + ": cannot load the image: it is " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels, more than the " +
                           std::to_string(Platform::kMaxPicturePixels) + " (" + std::to_string(Platform::kMaxPictureSide) +
                           " x " + std::to_string(Platform::kMaxPictureSide) + ") a picture may have");
}

}  // namespace

TexUtil::ScopedPixelStore::ScopedPixelStore(GLenum pname_, GLint value) : pname(pname_) {
  glGetIntegerv(pname, &previous);
  if (previous != value) glPixelStorei(pname, value);
}

TexUtil::ScopedPixelStore::~ScopedPixelStore() { glPixelStorei(pname, previous); }

GLuint TexUtil::CreateTextureFromFile(const std::string& path) {
  // Decode first: a file that cannot be read must not leave a GL object behind.
  const Platform::FileContents file = Platform::ReadFile(path);
  if (file.status == Platform::FileContents::Status::Missing)
    throw std::runtime_error(OneLine(path + ": cannot load the image: no such file"));
  if (!file.Ok()) throw std::runtime_error(OneLine(path + ": cannot load the image: " + file.error));
  // The size comes from the header, before a byte of pixels is allocated.
  if (const auto size = Platform::PictureHeaderSize(file.bytes)) CheckPixelBudget(path, size->width, size->height);
  Platform::DecodedPicture png;
  SurfacePtr bitmap(nullptr, SDL_FreeSurface);
  if (Platform::IsPng(file.bytes)) {
    // Our own libpng reader, so that its messages become ours instead of
    // lines of its own on standard error.
    png = Platform::DecodePng(file.bytes);
    for (const std::string& warning : png.warnings)
      Utils::ReportInputError(path, 0, OneLine("decoded with a warning from libpng: " + warning));
    if (!png.error.empty()) throw std::runtime_error(OneLine(path + ": cannot load the image: " + png.error));
    bitmap.reset(SDL_CreateRGBSurfaceWithFormatFrom(png.rgba.data(), png.width, png.height, 32, png.width * 4,
                                                    SDL_PIXELFORMAT_RGBA32));
    if (!bitmap) throw std::runtime_error(OneLine(path + ": cannot load the image: " + SDL_GetError()));
  } else {
    // The extension is the decoder's hint, as when it opens a file by name.
    const std::size_t dot = path.rfind('.');
    const bool has_extension = dot != std::string::npos && path.find('/', dot) == std::string::npos;
    const std::string extension = has_extension ? path.substr(dot + 1) : "";
    bitmap.reset(IMG_LoadTyped_RW(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1,
                                  extension.c_str()));
    if (!bitmap) throw std::runtime_error(OneLine(path + ": cannot load the image: " + IMG_GetError()));
    // Kinds whose header we do not read are held to the budget once decoded.
    CheckPixelBudget(path, static_cast<std::uint32_t>(bitmap->w), static_cast<std::uint32_t>(bitmap->h));
  }
  try {
    GLuint id = CreateTextureFromBitmap(bitmap.get());
    LabelObject(GL_TEXTURE, id, path);
    return id;
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(OneLine(path + ": " + e.what()));
  }
}

GLuint TexUtil::CreateTextureFromBitmap(SDL_Surface* bitmap) {
  if (!bitmap) throw std::invalid_argument("no picture to upload");
  // Whatever the decoder produced (palette, RGB, BGRA, colour key), the upload
  // takes bytes in red, green, blue, alpha order; the copy is never RLE-coded.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(bitmap, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) throw std::runtime_error(std::string("cannot convert the picture to RGBA: ") + SDL_GetError());
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  if (rgba->w > max_size || rgba->h > max_size)
    throw std::runtime_error("the picture is " + std::to_string(rgba->w) + " x " + std::to_string(rgba->h) +
                             " pixels, more than the GL's limit of " + std::to_string(max_size));

  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  {
    // SDL's rows are `pitch` bytes apart; row 0 is the picture's top row and
    // goes first, which puts the top row at t = 0.
    ScopedPixelStore alignment(GL_UNPACK_ALIGNMENT, 4);
    ScopedPixelStore row_length(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return id;
}

GLuint TexUtil::CreateRGBTexture(int width, int height, std::span<const std::uint8_t> rgb) {
  return CreatePackedTexture(width, height, rgb, GL_RGB, 3);
}

GLuint TexUtil::CreateRGBATexture(int width, int height, std::span<const std::uint8_t> rgba) {
  return CreatePackedTexture(width, height, rgba, GL_RGBA, 4);
}

GLuint TexUtil::CreatePackedTexture(int width, int height, std::span<const std::uint8_t> data, GLenum format,
                                    int bytes_per_pixel) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("texture size " + std::to_string(width) + " x " + std::to_string(height));
  // What the GL reads under the caller's unpack settings: every row but the
  // last padded to the alignment.
  GLint alignment = 4, row_length = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
  const std::size_t row_bytes = static_cast<std::size_t>(row_length > 0 ? row_length : width) * bytes_per_pixel;
  const std::size_t stride = (row_bytes + alignment - 1) / alignment * alignment;
  const std::size_t needed =
      width == 0 || height == 0 ? 0 : stride * (height - 1) + static_cast<std::size_t>(width) * bytes_per_pixel;
  if (data.size() < needed)
    throw std::invalid_argument("texture data of " + std::to_string(data.size()) + " bytes, " +
                                std::to_string(width) + " x " + std::to_string(height) + " pixels need " +
                                std::to_string(needed));

  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, data.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return id;
}

void TexUtil::InitTexturing() {
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void TexUtil::LabelObject(GLenum identifier, GLuint name, const std::string& label) {
  if (name == 0 || !(epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))) return;
  GLint max_length = 0;
  glGetIntegerv(GL_MAX_LABEL_LENGTH, &max_length);
  const auto length = std::min<std::size_t>(label.size(), max_length > 0 ? max_length - 1 : 0);
  glObjectLabel(identifier, name, static_cast<GLsizei>(length), label.data());
}

}  // namespace TexLib
