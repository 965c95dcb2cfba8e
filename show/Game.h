// The show's window and main loop: loads the shared resources and the scenes,
// starts the music and the timeline together, then 30 times a second makes the
// timeline's scene current, updates it with its cue and the show time, and
// renders it, until the timeline says "stop" or the viewer presses Escape.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/GameWindow.h"
#include "show/FrameStats.h"
#include "show/FrameWriter.h"
#include "show/Options.h"
#include "stage/Scene.h"
#include "show/Sound.h"
#include "show/Synch.h"
#include "show/SynchCapture.h"
#include "show/VideoWriter.h"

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
  // Runs the updates before start_ms on the virtual clock, unseen: only the
  // last frame of each scene that ends and the frame before the start are
  // drawn, for the GL state they leave.
  void SkipTo(std::int64_t start_ms);
  // Hands the back buffer to the capture and the video; false when either failed.
  bool WriteFrame();
  // The frame statistics over the picture, in the window only.
  void DrawOverlay() const;
  // Rewrites the progress line of a video run (at most a few times a second; always when last).
  void ReportProgress(bool last);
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
  // The view transform applied before every scene; the show keeps it at identity.
  float x = 0, y = 0, z = 0, rotAngle = 0;

  Platform::ManualClock virtual_clock;  // the show clock of a capture or video run, and of a start's skip
  bool is_skipping = false;
  std::unique_ptr<FrameWriter> frame_writer;  // only in a capture run
  std::unique_ptr<VideoWriter> video_writer;  // only in a video run
  std::int64_t last_update_index = -1;
  std::shared_ptr<SynchPoint> last_entry;  // the timeline's entry at the last update
  std::int64_t last_update_time = 0;

  // Frame costs: measured finished on the GL while the overlay is shown or a
  // statistics file is asked for.
  FrameStats stats;
  bool overlay_shown = false;
  double pending_update_ms = 0;  // the updates since the last render
  std::ofstream stats_out;        // opened at once, written when the show ends
  std::optional<std::int64_t> end_time;  // for a video's progress line
  std::int64_t video_frames = 0;
  double progress_started_ms = -1, progress_shown_ms = -1;
  bool is_cleaned_up = false;
  int clean_up_count = 0;
  int exit_status = 0;
};

}  // namespace StarterKit
