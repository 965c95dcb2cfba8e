#include "show/SharedResources.h"

#include <epoxy/gl.h>

#include <memory>

#include "toolkit/FBO.h"
#include "toolkit/GLError.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/ShaderSources.h"
#include "toolkit/SharedData.h"
#include "toolkit/Texture.h"
#include "toolkit/TextureFont.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace StarterKit {

namespace {

using Utils::SharedData;

// A picture on unit 0 with its mipmap chain built (sampling uses level 0,
// but the chain is there for effects that switch to mipmapped filtering).
std::shared_ptr<Utils::Texture> MipmappedTexture(const char* file) {
  auto tex = std::make_shared<Utils::Texture>(file, GL_TEXTURE0, 0, 0);
  glGenerateMipmap(GL_TEXTURE_2D);
  return tex;
}

std::shared_ptr<TexLib::TextureFont> Font(const char* file) {
  Utils::Texture image(file, GL_TEXTURE0, 0, 0);
  return std::make_shared<TexLib::TextureFont>(image.Id());
}

}  // namespace

std::shared_ptr<Utils::ShaderProgram> BuildScreenPass(const std::string& name) {
  using Utils::ShaderSources;
  auto pass = Utils::FBO::BuildScreenPass(ShaderSources::Text(name, "frag"), ShaderSources::Text(name, "vert"));
  if (SharedData::window_height != SharedData::layout_rows && pass->IsLinked()) {
    // Noise as coarse as on the layout's pixels (at 720 rows each pixel draws
    // its own); a pass without noise has no such uniform and ignores it.
    pass->Use();
    pass->SetUniform("noise_rows", static_cast<GLfloat>(SharedData::layout_rows));
    pass->DontUse();
  }
  return pass;
}

void LoadSharedResources() {
  SharedData::Init();

  auto giraff = MipmappedTexture("img/giraffpels.png");
  giraff->Unbind();
  SharedData::AddTexture("giraff", giraff);

  auto sphere = MipmappedTexture("img/pebbo.png");
  SharedData::AddTexture("particle_sphere", sphere);
  sphere->Unbind();

  auto smoke = MipmappedTexture("img/smoke.png");
  SharedData::AddTexture("particle_smoke", smoke);
  smoke->Unbind();

  SharedData::AddFont("impact", Font("img/impact.png"));
  SharedData::AddFont("verdana", Font("img/verdana.png"));
  SharedData::AddFont("inkblotstuff", Font("img/inkblotstuff.png"));

  auto giraffsmall = std::make_shared<VBO::VertexBufferObjectSep>("V3N3T2", GL_STATIC_DRAW);
  giraffsmall->DrawFacesAs(GL_TRIANGLES);  // by the giraffe swarms
  giraffsmall->LoadFromFile("mesh/giraff_small.obj", true);
  SharedData::AddVBO("giraffsmall", giraffsmall);

  for (const char* name : screen_passes) SharedData::AddShader(name, BuildScreenPass(name));
  Utils::GLError::Query("after shared resources");
  Utils::GLError::SetOutput(true);
}

}  // namespace StarterKit
