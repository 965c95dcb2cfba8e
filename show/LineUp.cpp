#include "show/LineUp.h"

#include "effects/Giraff.h"
#include "effects/Ninja.h"
#include "effects/Rariru.h"
#include "effects/Stars.h"
#include "effects/SubtitleDude.h"
#include "toolkit/SharedData.h"

namespace StarterKit {

std::vector<std::shared_ptr<Scene>> BuildLineUp() {
  std::vector<std::shared_ptr<Scene>> show;

  // The two actors that several scenes share: their state carries over from
  // one of their scenes to the next. The sign holder draws in the creation
  // size, which the full-screen projection stretches over the whole screen.
  auto dude = std::make_shared<Effects::SubtitleDude>(sign_holder_id, Utils::SharedData::window_width,
                                                      Utils::SharedData::window_height,
                                                      Utils::SharedData::GetFont("verdana"));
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

  // The later scenes hold the shared actors in their running order until
  // their own effects join them.
  auto nova = std::make_shared<Scene>("nova");
  nova->AddActor(stars);
  nova->AddActor(dude);
  auto greetings = std::make_shared<Scene>("greetings");
  greetings->AddActor(stars);
  greetings->AddActor(dude);
  // "ninja": the sentence spelled over the picture. The window loads the
  // picture itself; the scene's Load then finds the actor loaded.
  auto ninja_giraffe = std::make_shared<Effects::Ninja>(4);
  ninja_giraffe->Load("img/ninja.png");
  auto ninja = std::make_shared<Scene>("ninja");
  ninja->AddActor(ninja_giraffe);
  auto egg = std::make_shared<Scene>("egg");
  egg->AddActor(dude);
  auto credits = std::make_shared<Scene>("credits");
  for (const auto& scene : {nova, greetings, ninja, egg, credits}) {
    scene->Load();
    show.push_back(scene);
  }

  show.push_back(std::make_shared<Scene>("stop"));  // never loaded, updated or rendered
  return show;
}

}  // namespace StarterKit
