// The base of every point-sprite effect: a fixed set of coloured points, each
// moving by its own constant step per update and fading, and jumping back to
// where and how it started when its life runs out. The particles live in one
// dynamic vertex buffer, rewritten every update and drawn as textured,
// additively blended point sprites.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "effects/ParticleData.h"
#include "stage/Actor.h"
#include "stage/ActorTimer.h"
#include "toolkit/vbo/VertexBufferObjectIL.h"
#include "toolkit/vbo/VertexVC.h"

namespace Utils {
class Texture;
}

namespace Effects {

class ParticleEngine : public Actor {
 public:
  // Uniform doubles in [0, 1): the top 53 bits of a 64-bit Mersenne twister
  // make the mantissa, so 1.0 never comes out (a rounding distribution may
  // return it, which would put a particle outside its span).
  class Uniform {
   public:
    explicit Uniform(std::uint64_t seed) : engine(seed) {}
    double Next() { return static_cast<double>(engine() >> 11) * 0x1.0p-53; }

   private:
    std::mt19937_64 engine;
  };

  // A GL context must exist: construction asks for the point-size limit.
  // The texture is made from tex_fn by Load, unless one is handed in here.
  // A negative count throws std::invalid_argument.
  ParticleEngine(int id, int num_particles, std::string tex_fn);
  ParticleEngine(int id, int num_particles, std::shared_ptr<Utils::Texture> particle_tex);

  bool IsLoaded() const override { return is_loaded; }
  int Id() const override { return id; }

  // Derived actors set the base values and spans, then create the particles
  // with this; each flag makes that property a random multiple of its base.
  // Also makes the texture from its file if there is none yet, and (re)builds
  // the vertex buffer, releasing the previous one.
  using Actor::Load;
  void Load(bool r_pos, bool r_dir, bool r_color, bool r_life);
  // (Re)creates particle i from the base location, direction and colour, or
  // from the given ones. Draws happen in the order direction (x, y, z),
  // colour (r, g, b, a), position (x, y, z), life; a flag that is off draws
  // nothing. An index outside the particles throws std::out_of_range.
  void CreateParticle(int i, bool r_pos, bool r_dir, bool r_color, bool r_life);
  void CreateParticle(int i, glm::vec3 pos, glm::vec3 dir, glm::vec4 col, bool r_pos, bool r_dir, bool r_color,
                      bool r_life);

  // One step: every particle ages; a spent one returns to its initial state,
  // the others move and fade. Then the whole array goes to the GL.
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  // Draws every particle in the current model-view as additive sprites,
  // depth-tested (when the caller has depth testing on) but never writing
  // depth. Sprites that cannot change a pixel are left out (see
  // DrawnParticles), so the picture is the one of drawing them all.
  // Blending, blend factors, depth mask, texture environment and coordinate
  // replacement go back through the state saving, one saved value per kind;
  // the point size and point parameters stay as set, point sprites are off
  // and no texture is bound afterwards.
  void Render() override;
  // Deletes the buffer and the particle texture, also a texture that was
  // handed in and is shared: this runs only when the show ends. Later calls
  // do nothing.
  void CleanUp() override;

  float PointSize() const { return point_size; }
  // Capped at the largest point size the GL draws.
  void SetPointSize(float v);
  const glm::vec4& Color() const { return color; }
  void SetColor(const glm::vec4& v) { color = v; }
  const glm::vec3& Location() const { return location; }
  void SetLocation(const glm::vec3& v) { location = v; }
  const glm::vec3& Direction() const { return direction; }
  void SetDirection(const glm::vec3& v) { direction = v; }
  float Aging() const { return aging; }
  void SetAging(float v) { aging = v; }
  float DimFactor() const { return dimfactor; }
  void SetDimFactor(float v) { dimfactor = v; }
  void SetSpanDirFrom(const glm::vec3& v) { span_dir_from = v; }
  void SetSpanDirTo(const glm::vec3& v) { span_dir_to = v; }
  float Life() const { return life; }

  int NumParticles() const { return num_particles; }
  // The current vertices and per-particle data (empty before Load).
  const std::vector<VBO::VertexVC>& Particles() const;
  const std::vector<ParticleData>& GetParticleData() const { return particledata; }
  // Null before Load and after CleanUp.
  const VBO::VertexBufferObjectILVC* Buffer() const { return vbo.get(); }
  const std::shared_ptr<Utils::Texture>& ParticleTexture() const { return particle_tex; }
  const ActorTimer& Timer() const { return timer; }
  // The particles the last Render drew, in order. Left out: those whose
  // alpha is 0 or less, as the blending adds their colour times 0 (unless
  // lighting gives the sprites the material's colour instead); and,
  // on a target of whole-number channels of at most 8 bits, every copy of a
  // sprite at its starting vertex past the 2^bits - 1 identical ones before
  // it, as each copy adds the same whole step to every channel and the sum
  // saturates by then (half of a disc's particles may sit at its centre).
  // None when there is no colour to draw into. All of them when the blend
  // equation, colour clamping, a logic operation or a shader program make
  // the sum another.
  const std::vector<GLuint>& DrawnParticles() const { return drawn; }

 protected:
  // from + u x (to - from) for a fresh draw u, in double, cut to float.
  float RandomFactor(float from, float to);
  // One factor per component, drawn in component order.
  template <int N>
  glm::vec<N, float> RandomFactors(const glm::vec<N, float>& from, const glm::vec<N, float>& to) {
    glm::vec<N, float> f;
    for (int c = 0; c < N; ++c) f[c] = RandomFactor(from[c], to[c]);
    return f;
  }

  // The pieces of Load, for effects that lay their particles out themselves:
  // fresh arrays of `count` particles (a negative count throws
  // std::invalid_argument), the texture from its file if there is none yet,
  // and a new vertex buffer holding the whole array (the previous one is
  // released).
  void AllocateParticles(int count);
  void LoadParticleTexture();
  void BuildBuffer();

  // Base values of new particles.
  float life = 10.0f;  // also the divisor of the fading step
  glm::vec4 color{0.33f, 0.45f, 1.0f, 0.5f};
  glm::vec3 location{0.0f};
  glm::vec3 direction{1.0f};
  float aging = 0.0f;      // life lost per update
  float dimfactor = 0.0f;  // alpha lost per update is dimfactor / life
  float point_size = 0.0f;

  // Bounds of the random multipliers of the base values.
  glm::vec3 span_dir_from{-1.0f}, span_dir_to{1.0f};
  glm::vec3 span_loc_from{-1.0f}, span_loc_to{1.0f};
  glm::vec4 span_col_from{-1.0f}, span_col_to{1.0f};
  float span_life_from = -1.0f, span_life_to = 1.0f;

  int id;
  int num_particles;
  std::string tex_fn;
  std::shared_ptr<Utils::Texture> particle_tex;
  bool is_loaded = false;
  ActorTimer timer;

  // particles[i] and particledata[i] are the same particle; the buffer keeps
  // a reference to the particles array and re-sends it from there.
  std::shared_ptr<std::vector<VBO::VertexVC>> particles;
  std::vector<ParticleData> particledata;
  std::unique_ptr<VBO::VertexBufferObjectILVC> vbo;

 private:
  static constexpr float default_point_size = 10.0f;

  void Init();
  // Fills `drawn` for the GL state in force.
  void ListDrawnParticles();

  std::vector<GLuint> drawn;

  Uniform r;
};

}  // namespace Effects
