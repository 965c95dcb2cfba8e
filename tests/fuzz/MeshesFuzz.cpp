// The mesh loaders: the same bytes through the planar loader and both
// interleaved ones, each uploading what it read to a real GL buffer (a hidden
// window's context: Mesa under Xvfb). The faces are checked as drawn as
// triangles, as quads or as anything, chosen by the input's length so that
// every seed meets each in its mutations. Any bytes give a mesh or a message,
// never a crash.
#include <epoxy/gl.h>

#include <memory>

#include "FuzzInput.h"
#include "platform/Window.h"
#include "toolkit/vbo/VertexBufferObjectIL.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace {

// Buffer names are not freed with the object: each load gives its own back.
template <class Loader, class... Args>
void LoadAndUpload(GLenum mode, Args... args) {
  Loader vbo(args...);
  vbo.DrawFacesAs(mode);
  vbo.LoadFromFile(Fuzz::input_name, true);
  vbo.Delete();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<Platform::Window> window = [] {
    Platform::WindowSettings s;
    s.visible = false;
    s.title = "kettle fuzz";
    return std::make_unique<Platform::Window>(s);
  }();
  Fuzz::CarryInput(data, size);
  static constexpr GLenum modes[] = {GL_TRIANGLES, GL_QUADS, GL_POINTS};
  const GLenum mode = modes[size % 3];
  LoadAndUpload<VBO::VertexBufferObjectSep>(mode, "V3N3T2", GL_STATIC_DRAW);
  LoadAndUpload<VBO::VertexBufferObjectILVNT>(mode, GL_STATIC_DRAW, true);
  LoadAndUpload<VBO::VertexBufferObjectILVN>(mode, GL_STATIC_DRAW, true);
  return 0;
}
