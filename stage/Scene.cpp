/*
 * Holds a scene's actors in insertion order under unique ids and hands load, update, render and
 * clean-up to each in that order, calling the probe around each load and render. Load creates the
 * timer, so Update before any Load throws.
 */
#include "stage/Scene.h"

#include <stdexcept>

void Scene::AddActor(std::shared_ptr<Actor> a) {
  if (!a) throw std::invalid_argument("scene \"" + name + "\": cannot add an empty actor");
  if (GetActor(a->Id()))
    throw std::invalid_argument("scene \"" + name + "\" already has an actor with id " + std::to_string(a->Id()));
  actors.push_back(std::move(a));
}

std::shared_ptr<Actor> Scene::GetActor(int id) const {
  for (const auto& a : actors)
    if (a->Id() == id) return a;
  return nullptr;
}

void Scene::Load() {
  for (auto& a : actors) {
    Poll("before load of actor " + std::to_string(a->Id()));
    a->Load("");
    Poll("after load of actor " + std::to_string(a->Id()));
  }
  // A fresh timer on every Load, so relative time restarts at the next Update.
  timer = std::make_unique<ActorTimer>();
}

void Scene::Update(std::int32_t cue, std::int64_t time) {
  if (!timer) throw std::logic_error("scene \"" + name + "\" was updated before it was loaded");
  timer->Update(name, cue, time);
  for (auto& a : actors) a->Update(name, cue, time);
}

void Scene::Render() {
  for (auto& a : actors) {
    Poll("before render of actor " + std::to_string(a->Id()));
    a->Render();
    Poll("after render of actor " + std::to_string(a->Id()));
  }
}

void Scene::CleanUp() {
  for (auto& a : actors) a->CleanUp();
}
