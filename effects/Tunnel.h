// The electric tunnel of "nova": a textured tube seen from inside. It waits
// for the scene's cue 3, slides towards the viewer along the line of sight
// (from 20 units behind the eye to about 0.6 in front of it), then its far
// end swings round in a circle while the texture streams along the walls,
// which fade to black with depth. Once, in cue 5, a grey horizontally
// smeared flicker interrupts it. The tunnel is its own mesh buffer, drawn
// through generic attributes with its own GLSL program.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "stage/Actor.h"
#include "stage/ActorTimer.h"
#include "toolkit/FBO.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/Texture.h"
#include "toolkit/vbo/VertexBufferObjectAttrib.h"

namespace Effects {

class Tunnel : public VBO::VertexBufferObjectAttrib, public Actor {
 public:
  static constexpr const char* default_mesh = "mesh/sylinder3.obj";
  // Where the tube starts and how it slides.
  static constexpr float start_z = 20.0f;
  static constexpr float slide_step = 0.2f;  // per update of cue 3
  static constexpr float slide_end = -0.5f;  // the slide goes on while z_pos is above this
  static constexpr std::int32_t start_cue = 3;
  static constexpr std::int32_t flicker_cue = 5;

  // Needs a GL context: loads the wall picture texfn (a missing picture
  // throws with its name) and builds the tunnel program.
  Tunnel(int id, const std::string& texfn);

  bool IsLoaded() const override { return is_loaded; }
  int Id() const override { return id; }
  // Once: the mesh fn ("" for the default tube), the smear pass and its
  // off-screen target.
  void Load(const std::string& fn) override;
  // Reads the mesh into the planar buffer and uploads it at once, whatever
  // buffernow says, then looks the attributes up in the tunnel program. Only
  // before the tunnel is loaded.
  void LoadFromFile(const std::string& fn, bool buffernow) override;
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  // The whole effect; the mesh itself is always drawn as quads.
  void Render() override;
  void Render(GLenum mode) override;
  // Deletes the wall texture, the mesh buffers and the program.
  void CleanUp() override;

  // The effect's state, for the show's diagnostics and tests.
  bool Started() const { return start; }
  bool TunnelRotate() const { return tunnelrotate; }
  float ZPos() const { return z_pos; }
  bool Distort() const { return distort; }
  std::int64_t DistortTime() const { return distort_time; }
  const ActorTimer& Timer() const { return timer; }
  // Null after CleanUp.
  const Utils::Texture* WallTexture() const { return tex ? &*tex : nullptr; }
  const Utils::ShaderProgram& Program() const { return shader; }

 private:
  void DrawTube(GLenum mode);
  void SmearPass();

  int id;
  bool is_loaded = false;
  ActorTimer timer;           // reset when drawing starts and when the swing starts
  bool start = false;         // drawing has begun (first update of cue 3)
  bool tunnelrotate = false;  // the far end swings
  float z_pos = start_z;      // translation of the tube along z
  std::shared_ptr<const Utils::ShaderProgram> shader_distort;  // "distort_horizontal"; none without it
  bool distort = false;
  std::int64_t distort_time = 0;  // start of the flicker in timer ms; 0 = not started
  std::optional<Utils::FBO> fbo;
  std::optional<Utils::Texture> tex;  // the wall
  Utils::ShaderProgram shader;        // the tunnel program
};

}  // namespace Effects
