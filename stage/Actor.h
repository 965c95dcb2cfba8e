// An actor is one visual effect of the show. Scenes load, update, render and
// release their actors in the order they were added.
#pragma once

#include <cstdint>
#include <string>

class Actor {
 public:
  virtual ~Actor() = default;

  // True once the actor's resources are built.
  virtual bool IsLoaded() const = 0;
  // The actor's key within a scene, fixed at construction.
  virtual int Id() const = 0;
  // Advances the effect by one update frame. scene: the calling scene's name;
  // cue: the current timeline cue; time: show time in milliseconds.
  virtual void Update(const std::string& scene, std::int32_t cue, std::int64_t time) = 0;
  // Draws the effect once; whatever GL state it leaves, the next actor sees.
  virtual void Render() = 0;
  // Builds resources; fn is a file name or "". May be called once per scene
  // that holds the actor, so it must tolerate repeated calls.
  virtual void Load(const std::string& fn) = 0;
  // Releases GL resources; a shared actor receives it once per scene.
  virtual void CleanUp() = 0;
};
