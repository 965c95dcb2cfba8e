// The show's window and main loop: loads the shared resources and the scenes,
// starts the music and the timeline together, then 30 times a second makes the
// timeline's scene current, updates it with its cue and the show time, and
// renders it, until the timeline says "stop" or the viewer presses Escape.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/GameWindow.h"
#include "show/FrameWriter.h"
#include "show/Options.h"
#include "show/stage/Scene.h"
#include "show/Sound.h"
#include "show/Synch.h"
#include "show/SynchCapture.h"

namespace StarterKit {

class Game : public Platform::GameWindow {
 public:
  static constexpr int creation_width = 1280;
  static constexpr int creation_height = 720;
  static constexpr double updates_per_second = 30;
  static constexpr double frames_per_second = 30;
  static constexpr const char* title = "Copper Kettle Engine";
  static constexpr const char* time_file = "data/synchtime_dump.txt";
  static constexpr const char* scene_file = "data/scenes.synch";
  static constexpr const char* music_file = "sound/p0lkadot-marrowsweep.mp3";

  explicit Game(const Options& options = {});
  ~Game() override;

  // Waits for the captured frames to be written, releases every scene in
  // creation order, then the music. Runs once.
  void CleanUp();
  void Keyboard_KeyDown(Platform::Key key);

  // 0 after a normal end; 1 when the GL was refused, loading failed or a
  // captured frame could not be written.
  int ExitStatus() const { return exit_status; }
  Scene* FindScene(const std::string& name) const;
  Scene* CurScene() const { return cur_scene; }
  const std::vector<std::shared_ptr<Scene>>& Scenes() const { return scenes; }
  int CleanUpCount() const { return clean_up_count; }

 protected:
  void OnLoad() override;
  void OnResize() override;
  void OnUpdateFrame() override;
  void OnRenderFrame() override;

  // Builds the show's scenes into `scenes`, in show order, ending with "stop":
  // the line-up (show/LineUp.cpp) unless a test builds its own.
  virtual void BuildScenes();
  void AddScene(std::shared_ptr<Scene> scene) { scenes.push_back(std::move(scene)); }

 private:
  Options options;
  std::vector<std::shared_ptr<Scene>> scenes;  // by name, in insertion order
  Scene* cur_scene = nullptr;
  Synch synch;
  std::unique_ptr<SynchCapture> capt;
  bool dosynch = true;
  std::unique_ptr<Utils::Sound> sound;
  // The view transform applied before every scene; the show keeps it at identity.
  float x = 0, y = 0, z = 0, rotAngle = 0;

  Platform::ManualClock virtual_clock;  // the show clock of a capture run
  std::unique_ptr<FrameWriter> frame_writer;  // only in a capture run
  std::int64_t last_update_index = -1;
  bool is_cleaned_up = false;
  int clean_up_count = 0;
  int exit_status = 0;
};

}  // namespace StarterKit
