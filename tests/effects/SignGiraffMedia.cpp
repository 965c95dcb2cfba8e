#include "SignGiraffMedia.h"

#include <fstream>

#include "toolkit/FBO.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"
#include "toolkit/TexUtil.h"
#include "toolkit/TextureFont.h"

namespace TestSupport {

namespace fs = std::filesystem;

// The previous directory is captured here, before the body switches folders, so the destructor has
// somewhere to return to.
WorkDir::WorkDir() : previous(fs::current_path()) {
  for (const char* folder : {"img", "mesh", "data"}) fs::create_directories(dir / folder);
  // From here on, relative paths used by the tests and by the code under test resolve inside the
  // scratch folder.
  fs::current_path(dir / "");
}

// The destructor body runs before the members are destroyed, so the process has left the scratch
// folder by the time dir is torn down.
WorkDir::~WorkDir() { fs::current_path(previous); }

void WorkDir::Write(const std::string& name, const std::string& text) const {
  // Binary mode writes "\r\n" and lone "\r" bytes unchanged, which the line-ending cases of the
  // sign text tests rely on.
  std::ofstream out(dir / name, std::ios::binary);
  out << text;
  // ASSERT_* only returns from this helper on failure; the calling test keeps running after it.
  ASSERT_TRUE(out.good()) << "cannot write " << name;
}

void WorkDir::Picture(const std::string& name, int width, int height, Rgba colour) const {
  // The generator ignores the pixel coordinates, so every pixel gets the same colour.
  WritePng(dir / name, width, height, [colour](int, int) { return colour; });
}

namespace {

// A failed link is recorded as a non-fatal failure, and the program is returned either way.
std::shared_ptr<Utils::ShaderProgram> ScreenPass(const char* frag, const char* vert) {
  auto program = Utils::FBO::BuildScreenPass(frag, vert);
  EXPECT_TRUE(program->IsLinked());
  return program;
}

}  // namespace

StandInRegistry::StandInRegistry(const WorkDir& dir) {
  using Utils::SharedData;
  SharedData::Init();
  dir.Picture("img/font.png", 256, 256, {255, 255, 255, 255});
  font_texture = TexLib::TexUtil::CreateTextureFromFile("img/font.png");
  // Leaves no texture bound to GL_TEXTURE_2D after loading.
  glBindTexture(GL_TEXTURE_2D, 0);
  // Both fonts share one texture, which the destructor frees with glDeleteTextures.
  SharedData::AddFont("impact", std::make_shared<TexLib::TextureFont>(font_texture));
  SharedData::AddFont("verdana", std::make_shared<TexLib::TextureFont>(font_texture));
  SharedData::AddShader("distort_whitenoise",
                        ScreenPass(SharedData::distort_whitenoise_frag, SharedData::distort_whitenoise_vert));
  SharedData::AddShader("blink_screen", ScreenPass(SharedData::blink_screen_frag, SharedData::blink_screen_vert));
  SharedData::AddShader(Utils::FBO::blink_vertical_pass, ScreenPass(SharedData::blink_screen_vertical_frag,
                                                                   SharedData::blink_screen_vertical_vert));
  SharedData::AddShader(Utils::FBO::blink_horizontal_pass, ScreenPass(SharedData::blink_screen_horizontal_frag,
                                                                     SharedData::blink_screen_horizontal_vert));
  SharedData::AddShader(Utils::FBO::blink_lit_cells_pass, ScreenPass(SharedData::blink_screen_lit_cells_frag,
                                                                    SharedData::blink_screen_lit_cells_vert));
  SharedData::AddShader(Utils::FBO::blink_plain_cells_pass, ScreenPass(SharedData::blink_screen_plain_cells_frag,
                                                                     SharedData::blink_screen_plain_cells_vert));
}

StandInRegistry::~StandInRegistry() {
  using Utils::SharedData;
  // These are the same six names the constructor registers; a lookup that yields null is skipped.
  for (const char* name :
       {"distort_whitenoise", "blink_screen", Utils::FBO::blink_vertical_pass, Utils::FBO::blink_horizontal_pass,
        Utils::FBO::blink_lit_cells_pass, Utils::FBO::blink_plain_cells_pass})
    if (auto program = SharedData::GetShader(name)) program->Delete();
  SharedData::Init();
  // The texture is freed last, after the registry has been re-initialised.
  glDeleteTextures(1, &font_texture);
}

}  // namespace TestSupport
