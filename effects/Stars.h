// A star field: points scattered in a slab in front of the camera that never
// move; about half shine steadily, the others fade out, stay dark for a while
// and come back, over and over. One star field is shared by several scenes,
// so its twinkling carries on from one scene to the next.
#pragma once

#include "effects/ParticleEngine.h"

namespace Effects {

class Stars : public ParticleEngine {
 public:
  Stars(int id, int num_stars, std::string tex_fn) : ParticleEngine(id, num_stars, std::move(tex_fn)) {}
  Stars(int id, int num_stars, std::shared_ptr<Utils::Texture> particle_tex)
      : ParticleEngine(id, num_stars, std::move(particle_tex)) {}

  // fn is not used. No already-loaded guard: every scene that holds the star
  // field loads it, and each call scatters new stars into a new buffer.
  using ParticleEngine::Load;
  void Load(const std::string& fn) override;
};

}  // namespace Effects
