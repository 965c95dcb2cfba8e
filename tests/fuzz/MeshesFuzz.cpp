// The mesh loaders, each as the show uses it: the same bytes through the
// planar loader and both interleaved ones, each uploading what it read to a
// real GL buffer (a hidden window's context: Mesa under Xvfb). Any bytes give
// a mesh or a message, never a crash.
#include <epoxy/gl.h>

#include <memory>

#include "FuzzInput.h"
#include "platform/Window.h"
#include "toolkit/vbo/VertexBufferObjectILVN.h"
#include "toolkit/vbo/VertexBufferObjectILVNT.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace {

// Buffer names are not freed with the object: each load gives its own back.
template <class Loader, class... Args>
void LoadAndUpload(Args... args) {
  Loader vbo(args...);
  vbo.LoadFromFile(Fuzz::kInputName, true);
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
  LoadAndUpload<VBO::VertexBufferObjectSep>("V3N3T2", GL_STATIC_DRAW);
  LoadAndUpload<VBO::VertexBufferObjectILVNT>(GL_STATIC_DRAW, true);
  LoadAndUpload<VBO::VertexBufferObjectILVN>(GL_STATIC_DRAW, true);
  return 0;
}
