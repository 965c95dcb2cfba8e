#include "effects/ParticleEngine.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "toolkit/GLFunctions.h"
#include "toolkit/RandomSeed.h"
#include "toolkit/SharedData.h"
#include "toolkit/StoreState.h"
#include "toolkit/TexUtil.h"
#include "toolkit/Texture.h"

namespace Effects {

namespace {

// Point sprites: size = point_size / sqrt(a + b d + c d^2) at eye distance d.
constexpr GLfloat point_distance_attenuation[3] = {0.5f, 0.0f, 0.01f};
constexpr GLfloat point_fade_threshold_size = 60.0f;

int CheckedCount(int num_particles) {
  if (num_particles < 0)
    throw std::invalid_argument("a particle engine needs a particle count of 0 or more, not " +
                                std::to_string(num_particles));
  return num_particles;
}

// What drawing one more sprite can change under the GL state in force, with
// the additive blending Render sets up (colour times alpha added to what is
// there) and depth writes off.
struct SpriteEffect {
  bool plain_sum = false;    // the sum is the clamped one and fixed-function: the same vertex adds the same
  bool vertex_alpha = false; // the vertex's alpha weighs its colour: a sprite of alpha 0 adds nothing
  bool no_colour = false;    // nothing to draw into and no stencil test: no sprite shows
  int copies = 0;            // identical sprites past this many add nothing; 0: no such bound
};

SpriteEffect EffectOfSprites() {
  SpriteEffect effect;
  GLint rgb = 0, alpha = 0, clamped = GL_FALSE, program = 0;
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &rgb);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &alpha);
  glGetIntegerv(GL_CLAMP_VERTEX_COLOR, &clamped);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  effect.plain_sum = rgb == GL_FUNC_ADD && alpha == GL_FUNC_ADD && clamped == GL_TRUE &&
                     !glIsEnabled(GL_COLOR_LOGIC_OP) && program == 0;
  if (!effect.plain_sum) return effect;
  // Lit, a sprite's colour and alpha come from the material, not the vertex
  // (the disc is drawn lit for a frame after the depth view).
  effect.vertex_alpha = !glIsEnabled(GL_LIGHTING);
  GLint bits = 0;
  for (GLenum channel : {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS}) {
    GLint b = 0;
    glGetIntegerv(channel, &b);
    bits = std::max(bits, b);
  }
  effect.no_colour = bits == 0 && !glIsEnabled(GL_STENCIL_TEST);
  // Wider or floating channels, or an sRGB encoding between blend and
  // store, do not saturate after so many whole steps.
  if (bits >= 1 && bits <= 8 && !glIsEnabled(GL_FRAMEBUFFER_SRGB)) effect.copies = (1 << bits) - 1;
  return effect;
}

bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const glm::vec4& a, const glm::vec4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

ParticleEngine::ParticleEngine(int id_, int num_particles_, std::string tex_fn_)
    : id(id_), num_particles(CheckedCount(num_particles_)), tex_fn(std::move(tex_fn_)), r(Utils::RandomSeed::Next()) {
  Init();
}

ParticleEngine::ParticleEngine(int id_, int num_particles_, std::shared_ptr<Utils::Texture> particle_tex_)
    : id(id_), num_particles(CheckedCount(num_particles_)), particle_tex(std::move(particle_tex_)),
      r(Utils::RandomSeed::Next()) {
  Init();
}

void ParticleEngine::Init() {
  timer = ActorTimer();
  SetPointSize(default_point_size);
}

void ParticleEngine::SetPointSize(float v) { point_size = Utils::GLFunctions::ValidPointSize(v); }

const std::vector<VBO::VertexVC>& ParticleEngine::Particles() const {
  static const std::vector<VBO::VertexVC> none;
  return particles ? *particles : none;
}

float ParticleEngine::RandomFactor(float from, float to) {
  const double lo = from;
  const double hi = to;
  return static_cast<float>(lo + r.Next() * (hi - lo));
}

// ---------------------------------------------------------------- Creation
void ParticleEngine::CreateParticle(int i, bool r_pos, bool r_dir, bool r_color, bool r_life) {
  CreateParticle(i, location, direction, color, r_pos, r_dir, r_color, r_life);
}

void ParticleEngine::CreateParticle(int i, glm::vec3 pos, glm::vec3 dir, glm::vec4 col, bool r_pos, bool r_dir,
                                    bool r_color, bool r_life) {
  if (!particles || i < 0 || i >= static_cast<int>(particledata.size()))
    throw std::out_of_range("particle " + std::to_string(i) + " of " + std::to_string(particledata.size()));
  float l = life;
  if (r_dir) dir *= RandomFactors(span_dir_from, span_dir_to);
  if (r_color) col *= RandomFactors(span_col_from, span_col_to);
  if (r_pos) pos *= RandomFactors(span_loc_from, span_loc_to);
  if (r_life) l *= RandomFactor(span_life_from, span_life_to);
  (*particles)[i] = VBO::VertexVC{pos, col};
  particledata[i] = ParticleData(pos, dir, col, l);
}

void ParticleEngine::Load(bool r_pos, bool r_dir, bool r_color, bool r_life) {
  AllocateParticles(num_particles);
  for (int i = 0; i < num_particles; ++i) CreateParticle(i, r_pos, r_dir, r_color, r_life);
  LoadParticleTexture();
  is_loaded = true;
  BuildBuffer();
}

void ParticleEngine::AllocateParticles(int count) {
  num_particles = CheckedCount(count);
  particles = std::make_shared<std::vector<VBO::VertexVC>>(num_particles);
  particledata.assign(num_particles, ParticleData());
}

void ParticleEngine::LoadParticleTexture() {
  if (tex_fn.empty() || particle_tex) return;
  particle_tex = std::make_shared<Utils::Texture>(tex_fn, GL_TEXTURE0, 0, 0);
  TexLib::TexUtil::LabelObject(GL_TEXTURE, particle_tex->Id(), tex_fn);
  particle_tex->Unbind();
}

void ParticleEngine::BuildBuffer() {
  if (vbo) vbo->Delete();  // a second Load draws new particles into a new buffer
  vbo = std::make_unique<VBO::VertexBufferObjectILVC>(GL_DYNAMIC_DRAW, false);
  vbo->SetLabel("particles of actor " + std::to_string(id));
  vbo->BufferMeshData(particles, nullptr);
}

// ---------------------------------------------------------------- Update
void ParticleEngine::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  timer.Update(scene, cue, time);
  if (!vbo) return;
  std::vector<VBO::VertexVC>& vertices = *particles;
  for (int i = 0; i < num_particles; ++i) {
    ParticleData& data = particledata[i];
    VBO::VertexVC& vertex = vertices[i];
    data.SetLife(data.Life() - aging);
    if (data.Life() <= 0.0f) {
      vertex = data.Rejuvenate(vertex);  // stands still this update, keeps its step
    } else {
      vertex.Position += data.Dir();
      // Alpha may go below 0; the GL clamps vertex colours, so the particle
      // just stays invisible until it is rejuvenated.
      vertex.Color.a -= dimfactor / life;
    }
  }
  vbo->BufferSomeMeshData(0, num_particles);
}

// ---------------------------------------------------------------- Render
void ParticleEngine::Render() {
  if (!vbo) return;
  glPushMatrix();
  if (Utils::StoreState::PushDepthMask()) glDepthMask(GL_FALSE);  // depth-tested, never written
  if (particle_tex) particle_tex->Bind();
  if (!Utils::StoreState::PushBlend()) glEnable(GL_BLEND);
  Utils::StoreState::PushBlendingFactor();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // additive

  // Sizes are given on the 720-row layout; the picture may have more rows.
  const float scale = Utils::SharedData::PixelsPer720();
  glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, point_distance_attenuation);
  glPointSize(Utils::GLFunctions::ValidPointSize(point_size * scale));
  glPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, point_fade_threshold_size * scale);
  glEnable(GL_POINT_SPRITE);
  if (Utils::StoreState::PushTexCoordReplaceMode() != GL_TRUE) glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
  if (Utils::StoreState::PushTexEnvMode() != GL_MODULATE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

  ListDrawnParticles();
  vbo->RenderRecords(GL_POINTS, drawn);

  if (particle_tex) particle_tex->Unbind();
  glDisable(GL_POINT_SPRITE);
  Utils::StoreState::PopBlend();
  Utils::StoreState::PopBlendingFactor();
  Utils::StoreState::PopDepthMask();
  Utils::StoreState::PopTexEnvMode();
  Utils::StoreState::PopTexCoordReplaceMode();
  glPopMatrix();
}

void ParticleEngine::ListDrawnParticles() {
  const std::vector<VBO::VertexVC>& vertices = *particles;
  const auto count = static_cast<GLuint>(std::min(vertices.size(), particledata.size()));
  drawn.clear();
  drawn.reserve(vertices.size());
  const SpriteEffect effect = EffectOfSprites();
  if (effect.no_colour) return;
  if (!effect.plain_sum) {
    for (GLuint i = 0; i < count; ++i) drawn.push_back(i);
    return;
  }
  // Particles resting at their starting vertex are the ones that coincide
  // (the same start for many, reached again by every rejuvenation); a few
  // distinct starts are counted, the others are drawn as they come.
  struct Stack {
    const VBO::VertexVC* vertex;
    int drawn;
  };
  std::array<Stack, 4> stacks{};
  std::size_t num_stacks = 0;
  for (GLuint i = 0; i < count; ++i) {
    const VBO::VertexVC& v = vertices[i];
    if (effect.vertex_alpha && v.Color.a <= 0.0f) continue;
    const ParticleData& data = particledata[i];
    if (effect.copies > 0 && SameBits(v.Position, data.InitPosition()) && SameBits(v.Color, data.InitColor())) {
      Stack* stack = nullptr;
      for (std::size_t k = 0; k < num_stacks && !stack; ++k)
        if (std::memcmp(stacks[k].vertex, &v, sizeof v) == 0) stack = &stacks[k];
      if (!stack && num_stacks < stacks.size()) stack = &(stacks[num_stacks++] = Stack{&v, 0});
      if (stack && ++stack->drawn > effect.copies) continue;
    }
    drawn.push_back(i);
  }
}

void ParticleEngine::CleanUp() {
  if (vbo) vbo->Delete();
  vbo.reset();
  if (particle_tex) particle_tex->Delete();
  particle_tex.reset();
}

}  // namespace Effects
