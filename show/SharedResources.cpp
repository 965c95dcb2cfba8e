#include "show/SharedResources.h"

#include <epoxy/gl.h>

#include <memory>

#include "toolkit/FBO.h"
#include "toolkit/GLError.h"
#include "toolkit/ShaderProgram.h"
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

// A full-screen pass: position in attribute 0, texture coordinate in 3, the
// contract with the framebuffer's screen quad.
std::shared_ptr<Utils::ShaderProgram> ScreenPass(const char* fragment, const char* vertex) {
  auto program = std::make_shared<Utils::ShaderProgram>();
  program->LoadFromString(fragment, GL_FRAGMENT_SHADER);
  program->LoadFromString(vertex, GL_VERTEX_SHADER);
  program->SetAttribLocation("vTexCoord", 3);
  program->SetAttribLocation("vPosition", 0);
  program->Link();
  return program;
}

}  // namespace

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

  SharedData::AddShader("distort_whitenoise",
                        ScreenPass(SharedData::distort_whitenoise_frag, SharedData::distort_whitenoise_vert));
  SharedData::AddShader("distort_horizontal",
                        ScreenPass(SharedData::distort_horizontal_frag, SharedData::distort_horizontal_vert));
  SharedData::AddShader("blink_screen", ScreenPass(SharedData::blink_screen_frag, SharedData::blink_screen_vert));
  // The same glow in two cheaper passes, which the framebuffer's glow call prefers.
  SharedData::AddShader(Utils::FBO::kBlinkVerticalPass,
                        ScreenPass(SharedData::blink_screen_vertical_frag, SharedData::blink_screen_vertical_vert));
  SharedData::AddShader(Utils::FBO::kBlinkHorizontalPass,
                        ScreenPass(SharedData::blink_screen_horizontal_frag, SharedData::blink_screen_horizontal_vert));
  SharedData::AddShader(Utils::FBO::kBlinkLitCellsPass,
                        ScreenPass(SharedData::blink_screen_lit_cells_frag, SharedData::blink_screen_lit_cells_vert));
  SharedData::AddShader(Utils::FBO::kBlinkNearCellsPass,
                        ScreenPass(SharedData::blink_screen_near_cells_frag, SharedData::blink_screen_near_cells_vert));

  Utils::GLError::Query("after shared resources");
  Utils::GLError::SetOutput(true);
}

}  // namespace StarterKit
