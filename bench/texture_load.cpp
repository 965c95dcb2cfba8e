// Load-time costs of the texture toolkit on this machine: decoding and
// uploading a font-sized PNG, cutting a string's glyphs out of a font, and
// one off-screen round trip drawn back as a plain textured quad.
// Needs a display (Xvfb is fine): it opens a hidden 1280 x 720 GL window.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/ImageFile.h"
#include "toolkit/FBO.h"
#include "toolkit/TexUtil.h"
#include "toolkit/TextureFont.h"

#include "BenchWindow.h"

namespace {

constexpr int font_size = 512;  // the show's font images

// A 512 x 512 picture with some variety, written once per run.
const std::string& FontFile() {
  static const std::string path = [] {
    const auto file = std::filesystem::temp_directory_path() / ("kettle_bench_font_" + std::to_string(getpid()) + ".png");
    std::vector<std::uint8_t> rgba(static_cast<size_t>(font_size) * font_size * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    Platform::SavePng(file.string(), font_size, font_size, rgba);
    return file.string();
  }();
  return path;
}

void BM_LoadFontSizedPng(benchmark::State& state) {
  Bench::GLWindow();
  for (auto _ : state) {
    GLuint id = TexLib::TexUtil::CreateTextureFromFile(FontFile());
    glFinish();
    glDeleteTextures(1, &id);
  }
}
BENCHMARK(BM_LoadFontSizedPng)->Unit(benchmark::kMillisecond);

void BM_StringAsByteTexture(benchmark::State& state) {
  Bench::GLWindow();
  GLuint id = TexLib::TexUtil::CreateTextureFromFile(FontFile());
  TexLib::TextureFont font(id);
  for (auto _ : state) benchmark::DoNotOptimize(font.GetStringAsByteTexture("COPPER KETTLE ENGINE", font_size, font_size));
  glDeleteTextures(1, &id);
}
BENCHMARK(BM_StringAsByteTexture)->Unit(benchmark::kMillisecond);

void BM_OffScreenRoundTripPlainQuad(benchmark::State& state) {
  Bench::GLWindow();
  Utils::FBO fbo(1280, 720);
  fbo.Init(true, false, true, GL_COLOR_ATTACHMENT0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  for (auto _ : state) {
    fbo.RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);
    fbo.RenderToScreen(true);
    fbo.DrawFramebuffer();
    glFinish();
  }
}
BENCHMARK(BM_OffScreenRoundTripPlainQuad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(FontFile());
  return 0;
}
