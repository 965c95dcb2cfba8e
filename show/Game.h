// The show's window and main loop: loads the shared resources and the scenes,
// starts the music and the timeline together, then 30 times a second makes the
// timeline's scene current, updates it with its cue and the show time, and
// renders it, until the timeline says "stop" or the viewer presses Escape.
#pragma once

#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/GameWindow.h"
#include "show/FrameStats.h"
#include "show/Options.h"
#include "show/Output.h"
#include "show/Sound.h"
#include "show/StartPartWay.h"
#include "show/Synch.h"
#include "show/SynchCapture.h"
#include "stage/Scene.h"
#include "toolkit/Letterbox.h"

namespace StarterKit {

class Game : public Platform::GameWindow {
 public:
  static constexpr double updates_per_second = 30;
  static constexpr double frames_per_second = 30;
  static constexpr const char* title = "Copper Kettle Engine";
  static constexpr const char* time_file = "data/synchtime_dump.txt";
  static constexpr const char* scene_file = "data/scenes.synch";
  static constexpr const char* music_file = "sound/p0lkadot-marrowsweep.mp3";

  explicit Game(const Options& options = {});
  ~Game() override;

  // Finishes the outputs (the captured frames reach the disk, the video gets
  // its name), releases every scene in creation order, then the music. Runs once.
  void CleanUp();
  // is_repeat: the key is held and its key-down repeats.
  void Keyboard_KeyDown(Platform::Key key, bool is_repeat = false);

  // 0 after a normal end; 1 when the GL was refused, loading failed, or a
  // captured frame, the video or the statistics could not be written.
  int ExitStatus() const { return exit_status; }
  Scene* FindScene(const std::string& name) const;
  Scene* CurScene() const { return cur_scene; }
  const std::vector<std::shared_ptr<Scene>>& Scenes() const { return scenes; }
  int CleanUpCount() const { return clean_up_count; }
  bool IsOverlayShown() const { return overlay_shown; }
  const FrameStats& Stats() const { return stats; }

 protected:
  void OnLoad() override;
  void OnResize() override;
  void OnUpdateFrame() override;
  void OnRenderFrame() override;
  // The frame's picture: cleared, the camera, the current scene.
  void DrawScene();

  // Builds the show's scenes into `scenes`, in show order, ending with "stop":
  // the line-up (show/LineUp.cpp) unless a test builds its own.
  virtual void BuildScenes();
  void AddScene(std::shared_ptr<Scene> scene) { scenes.push_back(std::move(scene)); }
  // Shows the finished frame (swaps the buffers).
  virtual void Present() { NativeWindow().SwapBuffers(); }

 private:
  // Hands the frame in the back buffer to every output; false when one failed.
  bool HandOverFrame(const FrameStats::Row& row);
  // The show time at which this run ends: --until, or the timeline's stop
  // (none: the timeline never stops).
  std::optional<std::int64_t> EndTime() const;

  Options options;
  std::vector<std::shared_ptr<Scene>> scenes;  // by name, in insertion order
  Scene* cur_scene = nullptr;
  Synch synch;
  std::unique_ptr<SynchCapture> capt;
  bool dosynch = true;
  std::unique_ptr<Utils::Sound> sound;
  Utils::PictureRect picture;  // where the 16:9 picture lies in the window
  // The view transform applied before every scene; the show keeps it at identity.
  float x = 0, y = 0, z = 0, rotAngle = 0;

  Platform::ManualClock virtual_clock;  // the show clock of a capture or video run, and of a start's skip
  StartPartWay start;
  std::vector<std::unique_ptr<Output>> outputs;  // made before loading, in the order they finish
  std::int64_t last_update_index = -1;
  std::shared_ptr<SynchPoint> last_entry;  // the timeline's entry at the last update
  std::int64_t last_update_time = 0;

  // Frame costs: measured finished on the GL while the overlay is shown or an
  // output asks for them.
  FrameStats stats;  // the overlay's last second
  bool overlay_shown = false;
  bool outputs_measure = false;
  double pending_update_ms = 0;  // the updates since the last render
  bool is_cleaned_up = false;
  int clean_up_count = 0;
  int exit_status = 0;
};

}  // namespace StarterKit
