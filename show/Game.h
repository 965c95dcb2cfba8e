// The show's window and main loop: loads the shared resources and the scenes,
// starts the music and the timeline together, then 30 times a second makes the
// timeline's scene current, updates it with its cue and the show time, and
// renders it, until the timeline says "stop" or the viewer presses Escape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/GameWindow.h"
#include "show/FrameStats.h"
#include "show/LiveEdit.h"
#include "show/Options.h"
#include "show/Output.h"
#include "show/Sound.h"
#include "show/StartPartWay.h"
#include "show/Synch.h"
#include "show/SynchCapture.h"
#include "stage/Scene.h"
#include "toolkit/GLBaseline.h"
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
  // --live: a saved file is read once it has stayed as it is this long.
  static constexpr double live_settle_ms = 150;
  // --live: the music is moved to the picture when it is further off than this.
  static constexpr std::int64_t music_tolerance_ms = 150;

  explicit Game(const Options& options = {});
  ~Game() override;

  // Finishes the outputs (the captured frames reach the disk, the video gets
  // its name), releases every scene in creation order, then the music. Runs
  // once, whatever ends the show: Escape, the window's close button, an
  // interrupt (SIGINT, SIGTERM), the timeline's stop, --until.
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
  bool IsPaused() const { return paused; }
  // The index and show time of the update the latest frame shows.
  std::int64_t ShownUpdate() const { return last_update_index; }
  // --live: the messages of saved files that did not read cleanly.
  std::vector<std::string> LiveMessages() const;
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
  // --live: how long a saved file must stay as it is before it is read.
  double live_settle = live_settle_ms;
  // --live: builds the shared resources, the scenes and the timeline again
  // from the files as they now are and runs every update before target_ms
  // unseen, as a start does; the music moves there. A target past the
  // timeline's stop stops short of it.
  void ReReach(std::int64_t target_ms);

 private:
  // Reads the timeline files into synch, on the virtual clock.
  void LoadTimeline();
  // --live: a key that moves through the show. While paused the frame of
  // the update moved to is drawn at once.
  void JumpTo(std::int64_t target_ms);
  void StepBy(int updates);
  void SetPaused(bool on);
  // --live: the music follows the picture after a stall or a jump.
  void KeepMusicInStep();
  // After a frame of a run that captures chosen moments: on to the next
  // moment, unseen, as a start part-way in goes; the end after the last.
  void SkipToNextMoment();
  // Hands the frame in the back buffer to every output; false when one failed.
  bool HandOverFrame(const FrameStats::Row& row);
  // The show time at which this run ends: --until, or the timeline's end.
  std::int64_t EndTime() const;
  // Frames are taken (a capture or a video): the window keeps its size.
  bool IsRecording() const { return options.IsOnVirtualClock(); }

  Options options;
  std::vector<std::shared_ptr<Scene>> scenes;  // by name, in insertion order
  Scene* cur_scene = nullptr;
  Synch synch;
  std::unique_ptr<SynchCapture> capt;
  bool dosynch = true;
  std::unique_ptr<Utils::Sound> sound;
  int creation_width = 0, creation_height = 0;  // --size, or the display's
  int frame_width = 0, frame_height = 0;        // what the picture lies in: the window, or the recording
  Utils::PictureRect picture;                   // where the 16:9 picture lies in it
  // The view transform applied before every scene; the show keeps it at identity.
  float x = 0, y = 0, z = 0, rotAngle = 0;

  Platform::ManualClock virtual_clock;  // the show clock of a capture or video run, and of a start's skip
  StartPartWay start;
  std::size_t next_moment = 0;  // of options.capture_at: the first not yet drawn
  std::vector<std::unique_ptr<Output>> outputs;  // made before loading, in the order they finish
  std::int64_t last_update_index = -1;
  std::shared_ptr<SynchPoint> last_entry;  // the timeline's entry at the last update
  std::int64_t last_update_time = 0;

  // Frame costs: measured finished on the GL while the overlay is shown or an
  // output asks for them.
  FrameStats stats;  // the overlay's last second
  bool overlay_shown = false;
  bool outputs_measure = false;

  // --live
  std::unique_ptr<LiveEdit> live;
  Utils::GLBaseline baseline;  // the GL state a build of the scenes starts from
  bool paused = false;
  bool stepping = false;  // an update run by a key while paused
  bool strip_shown = false;
  std::optional<std::int64_t> stop_ms;  // the first update's time at which the timeline says "stop"
  double pending_update_ms = 0;  // the updates since the last render
  bool is_cleaned_up = false;
  int clean_up_count = 0;
  int exit_status = 0;
};

}  // namespace StarterKit
