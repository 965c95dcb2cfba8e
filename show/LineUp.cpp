#include "show/LineUp.h"

#include <epoxy/gl.h>

#include <cmath>

#include "effects/Credits.h"
#include "effects/EggScene.h"
#include "effects/ExplodingImage.h"
#include "effects/Giraff.h"
#include "effects/Greetings.h"
#include "effects/Metaballs.h"
#include "effects/Ninja.h"
#include "effects/Rariru.h"
#include "effects/Stars.h"
#include "effects/SubtitleDude.h"
#include "effects/Supernova.h"
#include "effects/Swarm.h"
#include "effects/Tunnel.h"
#include "toolkit/SharedData.h"
#include "toolkit/Texture.h"

namespace StarterKit {

static_assert(Greetings::dude_id == sign_holder_id && Greetings::stars_id == star_field_id,
              "the greetings find the shared actors by their ids");

namespace {
// The "impact" font image is 512 x 512 pixels: glyph cells of 32, boxes of 25.
constexpr int impact_image_size = 512;
}  // namespace

std::vector<std::shared_ptr<Scene>> BuildLineUp() {
  std::vector<std::shared_ptr<Scene>> show;

  // The two actors that several scenes share: their state carries over from
  // one of their scenes to the next. The sign holder is laid out in pixels
  // of the 720-row layout, which its projection stretches over the picture.
  const float scale = Utils::SharedData::PixelsPer720();
  auto dude = std::make_shared<Effects::SubtitleDude>(
      sign_holder_id, static_cast<int>(std::lround(static_cast<float>(Utils::SharedData::window_width) / scale)),
      Utils::SharedData::layout_rows, Utils::SharedData::GetFont("verdana"));
  auto stars = std::make_shared<Effects::Stars>(star_field_id, 1000,
                                                Utils::SharedData::GetTexture("particle_sphere"));

  // "rariru": the box room opens and the giraffes rise out of it.
  auto box = std::make_shared<Rariru>(0, 10);
  box->Load("");  // after this the room answers to id 1; its smoke has id 0
  auto rariru = std::make_shared<Scene>("rariru");
  rariru->AddActor(stars);
  rariru->AddActor(dude);
  rariru->AddActor(box);
  rariru->Load();
  show.push_back(rariru);

  // "storgiraff": the big labelled giraffe, then the sign over it (the
  // giraffe's flash pass redraws the whole screen, so the sign must follow).
  auto big_giraffe = std::make_shared<Effects::Giraff>(1);
  big_giraffe->Load("mesh/giraff.obj");
  auto storgiraff = std::make_shared<Scene>("storgiraff");
  storgiraff->AddActor(big_giraffe);
  storgiraff->AddActor(dude);
  storgiraff->Load();
  show.push_back(storgiraff);

  // "nova": the disc bursts, the herd flies out, the depth view, then the
  // tunnel. The disc comes first: its depth view clears the screen, and the
  // stars, the tunnel and the sign are drawn over what it leaves.
  auto tunnel = std::make_shared<Effects::Tunnel>(2, "img/electric.jpg");
  auto supernova = std::make_shared<Effects::Supernova>(3, 10000, Utils::SharedData::GetTexture("particle_sphere"));
  auto nova = std::make_shared<Scene>("nova");
  nova->AddActor(supernova);
  nova->AddActor(stars);
  nova->AddActor(tunnel);
  nova->AddActor(dude);
  nova->Load();
  show.push_back(nova);

  // "greetings": the names burst one after another. The scene keeps the star
  // field and the sign holder aside (rariru loads them, rariru releases them).
  auto greetings = std::make_shared<Greetings>("greetings", Utils::SharedData::GetTexture("particle_sphere"),
                                               Utils::SharedData::GetFont("impact"), impact_image_size,
                                               impact_image_size);
  greetings->AddActor(stars);
  greetings->AddActor(dude);
  greetings->Load();
  show.push_back(greetings);

  // "ninja": the sentence spelled over the picture. The window loads the
  // picture itself; the scene's Load then finds the actor loaded.
  auto ninja_giraffe = std::make_shared<Effects::Ninja>(4);
  ninja_giraffe->Load("img/ninja.png");
  auto ninja = std::make_shared<Scene>("ninja");
  ninja->AddActor(ninja_giraffe);
  ninja->Load();
  show.push_back(ninja);

  // "egg": the blobs, five small giraffes around them, the sign on top.
  auto egg = std::make_shared<Effects::EggScene>("egg");
  egg->AddActor(std::make_shared<Effects::Metaballs>(Effects::EggScene::metaballs_id));
  egg->AddActor(std::make_shared<Effects::Swarm>(Effects::EggScene::swarm_id, 5,
                                                 Utils::SharedData::GetTexture("giraff"),
                                                 Utils::SharedData::GetVBO("giraffsmall")));
  egg->AddActor(dude);
  egg->Load();
  show.push_back(egg);

  // "credits": the zombie, the lines and the logo that bursts on the eighth
  // counted beat. The scene is not loaded: it makes its own clock.
  auto credits = std::make_shared<Credits>("credits", Utils::SharedData::GetFont("impact"),
                                           std::make_shared<Utils::Texture>("img/zombie.png", GL_TEXTURE0, 0, 0));
  credits->AddActor(Credits::MakeLogo());
  show.push_back(credits);

  show.push_back(std::make_shared<Scene>("stop"));  // never loaded, updated or rendered
  return show;
}

}  // namespace StarterKit
