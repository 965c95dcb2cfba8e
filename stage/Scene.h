// A scene: a named, ordered group of actors, and the base of the special scenes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/Actor.h"
#include "stage/ActorTimer.h"

class Scene {
 public:
  explicit Scene(std::string name) : name(std::move(name)) {}
  virtual ~Scene() = default;

  const std::string& Name() const { return name; }

  // Adds an actor under its Id; an Id already present is refused with
  // std::invalid_argument and the first actor stays.
  virtual void AddActor(std::shared_ptr<Actor> a);
  // Loads every actor in order, then creates the scene's timer.
  virtual void Load();
  virtual void Render();
  // Updates the timer, then every actor in order with this scene's name.
  virtual void Update(std::int32_t cue, std::int64_t time);
  virtual void CleanUp();

  // The actor with this id, or null.
  std::shared_ptr<Actor> GetActor(int id) const;
  const std::vector<std::shared_ptr<Actor>>& Actors() const { return actors; }
  // The scene's clock; null until Load.
  ActorTimer* Timer() { return timer.get(); }

  // Called with a short tag before and after each actor's load and render, so
  // a GL error can be pinned on the actor that caused it. The stage knows no
  // GL: the window installs its error poll here while loading.
  using Probe = std::function<void(const std::string& tag)>;
  static void SetProbe(Probe p) { probe = std::move(p); }

 protected:
  std::string name;
  std::vector<std::shared_ptr<Actor>> actors;  // in insertion order; ids unique
  std::unique_ptr<ActorTimer> timer;

 private:
  static void Poll(const std::string& tag) {
    if (probe) probe(tag);
  }
  static inline Probe probe;
};
