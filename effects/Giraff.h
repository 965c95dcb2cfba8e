// The labelled giraffe of "storgiraff": a large textured, lit giraffe that
// turns on the spot under the caption "THIS HERE IS YOUR BASIC GIRAFFE",
// gains a label every second beat, flashes on every beat in cue 1 and
// flickers into grey white noise once in cue 3. The giraffe is its own mesh
// buffer: a planar "V3N3T2" buffer that loads the model itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/Label.h"
#include "stage/Actor.h"
#include "stage/ActorTimer.h"
#include "toolkit/FBO.h"
#include "toolkit/Material.h"
#include "toolkit/Texture.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace TexLib {
class TextureFont;
}
namespace Utils {
class ShaderProgram;
}

namespace Effects {

class Giraff : public VBO::VertexBufferObjectSep, public Actor {
 public:
  static constexpr const char* caption = "THIS HERE IS YOUR BASIC GIRAFFE";
  static constexpr const char* skin_file = "img/giraffpels.png";
  static constexpr const char* label_file = "data/giraff_labels.txt";

  explicit Giraff(int id);

  // The giraffe's lighting: two white directional lights from the upper
  // front right (GL_LIGHT2 ambient and diffuse, GL_LIGHT3 specular), fixed to
  // the eye whatever the current model-view matrix, lit on both sides.
  // Enabling them is the caller's. The giraffe sets them every frame.
  static void SetLights();
  // The skin's material under those lights.
  static Utils::Material SkinMaterial();

  bool IsLoaded() const override { return is_loaded; }
  int Id() const override { return id; }
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  // The whole effect; the mesh itself is always drawn as triangles.
  void Render() override;
  void Render(GLenum mode) override;
  // Loads the mesh file fn, the skin, the labels and the passes; only once.
  void Load(const std::string& fn) override;
  // Frees the skin and the mesh's buffers; later calls do nothing.
  void CleanUp() override;

  // The effect's state, for the show's diagnostics and tests.
  std::int32_t RenderLabelNum() const { return render_label_num; }
  float RotAngleGiraffe() const { return rot_angle_giraffe; }
  bool Distort() const { return distort; }
  bool Blink() const { return blink; }
  float Brightness() const { return brightness; }
  std::int64_t DistortTime() const { return distort_time; }
  const std::vector<Label>& Labels() const { return labels; }

 private:
  void DrawGiraffe();
  void RenderLabel(const Label& label) const;
  // Puts the off-screen picture on the cleared screen as grey white noise.
  void NoisePass();

  std::optional<Utils::Texture> tex;  // the skin; none when its image is missing or after CleanUp
  std::shared_ptr<const TexLib::TextureFont> font;
  std::int32_t render_label_num = 0;  // the first this many labels are shown
  ActorTimer timer;                   // never reset
  std::shared_ptr<const Utils::ShaderProgram> shader;        // grey white noise
  std::shared_ptr<const Utils::ShaderProgram> shader_blink;  // bright flash
  int id;
  bool is_loaded = false;
  float rot_angle_giraffe = 0.0f;  // degrees about the vertical axis
  bool distort = false;
  std::int64_t distort_time = 0;  // start of the current flicker or flash (timer ms); 0 = none pending
  bool blink = false;
  float brightness = 0.0f;  // what the flash pass adds
  std::vector<Label> labels;
  Utils::Material mat_g;
  std::optional<Utils::FBO> fbo;
};

}  // namespace Effects
