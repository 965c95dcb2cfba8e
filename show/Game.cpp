#include "show/Game.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "show/GLVersion.h"
#include "show/LineUp.h"
#include "show/Outputs.h"
#include "show/SharedResources.h"
#include "show/ShowSize.h"
#include "show/StatsOverlay.h"
#include "show/TimelineStrip.h"
#include "toolkit/GLError.h"
#include "toolkit/RandomSeed.h"
#include "toolkit/ShaderSources.h"
#include "toolkit/SharedData.h"

namespace StarterKit {

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The place to jump to from now_ms: the first time after it; back, the last
// one at least half a second before it, so that a second press goes further
// back, as a player's "previous" does.
constexpr std::int64_t jump_back_margin_ms = 500;

std::optional<std::int64_t> NextPlace(const std::vector<std::int64_t>& times, std::int64_t now_ms, bool forward) {
  if (forward) {
    for (std::int64_t t : times)
      if (t > now_ms) return t;
    return std::nullopt;
  }
  for (auto it = times.rbegin(); it != times.rend(); ++it)
    if (*it < now_ms - jump_back_margin_ms) return *it;
  return 0;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Platform::WindowSettings SettingsFor(const Options& options) {
  Platform::WindowSettings s;
  s.width = options.size.width;
  s.height = options.size.height;
  if (options.size.native) Platform::Window::DisplaySize(s.width, s.height);
  s.title = Game::title;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- Construction
Game::Game(const Options& opts)
    : GameWindow(SettingsFor(opts)),
      options(opts),
      start({.is_running = [this] { return NativeWindow().IsOpen(); },
             .next_update = [this] { return UpdateIndex(); },
             .update_unseen = [this] { UpdateWithoutRender(); },
             .draw_unseen = [this] { DrawScene(); }},
            virtual_clock, updates_per_second) {
  NativeWindow().SetVSync(true);
  const Platform::WindowSettings creation = SettingsFor(options);
  creation_width = creation.width;
  creation_height = creation.height;
  CheckSizeFitsGL(creation_width, creation_height);
  // Off-screen pictures and full-screen passes keep the creation size's
  // picture, also once the window is full screen.
  const Utils::PictureRect made = Utils::PictureIn(creation.width, creation.height);
  Utils::SharedData::window_width = made.width;
  Utils::SharedData::window_height = made.height;
  if (!options.windowed) NativeWindow().SetState(Platform::WindowState::Fullscreen);
  if (options.IsOnVirtualClock()) SetPaced(false);  // no waiting, no sound
  if (options.live && !options.seed) {
    // Every re-reach builds the particles anew: with one seed they come back as they were.
    options.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Utils::RandomSeed::Fix(*options.seed);
  }
  // Recorded frames keep the creation size from the first to the last: the
  // window cannot be resized while they are taken.
  if (IsRecording()) NativeWindow().SetResizable(false);
  // Opened before anything loads: a path that cannot be written costs no wait.
  outputs = MakeOutputs(options, {.music_file = music_file,
                                  .frames_per_second = static_cast<int>(frames_per_second),
                                  .width = creation.width,
                                  .height = creation.height});
  for (const auto& output : outputs) outputs_measure = outputs_measure || output->MeasuresFrames();
}

Game::~Game() {
  if (!is_cleaned_up)  // the show never ran to an end: nothing to finish
    for (auto& output : outputs) output->Abandon();
}

// ---------------------------------------------------------------- Loading
void Game::OnLoad() {
  NativeWindow().on_key = [this](Platform::Key k, bool is_repeat) { Keyboard_KeyDown(k, is_repeat); };  // 1. keys
  // The close button and an interrupt end the show as Escape does: the outputs are finished.
  NativeWindow().on_close = [this] { Keyboard_KeyDown(Platform::Key::Escape); };

  glClearColor(0, 0, 0, 0);  // 2.
  glEnable(GL_DEPTH_TEST);
  Utils::GLError::SetOutput(true);  // 3.
  Scene::SetProbe(Utils::GLError::Query);  // scenes poll around each actor

  // 4. Refuse an OpenGL that lacks what the show draws with.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!IsSupportedGLVersion(version ? version : "")) {
    std::printf("%s\n", old_gl_message);
    std::fflush(stdout);
    exit_status = 1;
    Close();
    return;
  }

  Utils::ShaderSources::Reset();  // a shader file saved since the last run is read
  if (options.live) baseline.Keep();  // each build of the show starts from here
  LoadSharedResources();  // 5.
  BuildScenes();          // 6.
  if (options.live) {
    std::vector<std::string> scene_names;
    for (const auto& scene : scenes) scene_names.push_back(scene->Name());
    live = std::make_unique<LiveEdit>(time_file, scene_file, scene_names, live_settle);
  }
  LoadTimeline();  // 7.

  if (dosynch) {  // 8.
    capt = std::make_unique<SynchCapture>(synch.Marks());  // add to the marks the timeline read
    capt->Init();
    // Marks are in show time: on the virtual clock when the show runs on it.
    if (options.IsOnVirtualClock() || options.live) capt->UseClock(virtual_clock);
  }

  sound = std::make_unique<Utils::Sound>(NativeWindow().NativeHandle());  // 9.
  if (!options.IsOnVirtualClock()) sound->Init(music_file);  // a capture or video run stays silent

  ActorTimer::SetBpm(ActorTimer::music_bpm);  // 10.
  ActorTimer::SetMeasureP(4);
  ActorTimer::SetMeasureT(4);

  // 11. A start part-way in is reached by every update from the beginning, unseen.
  const std::int64_t end_ms = EndTime();  // from the whole timeline, before the start moves it on
  synch.Start();
  start.SkipTo(options.StartMs());
  if (!NativeWindow().IsOpen()) return;  // the show ended before the start
  // 12. Music first, then the clock: show time follows the music.
  sound->Play(options.StartMs());
  // A live run stays on the updates' own times: it pauses, steps and jumps,
  // and the music is kept in step with it instead.
  if (!options.IsOnVirtualClock() && !options.live) synch.UseClock(Platform::SteadyClock::Instance());
  if (capt) capt->Start(options.StartMs());
  pending_update_ms = 0;  // the skipped updates are no frame's
  for (auto& output : outputs) output->Begin({.start_ms = options.StartMs(), .end_ms = end_ms, .marks = capt.get()});
}

void Game::LoadTimeline() {
  std::vector<std::string> scene_names;
  for (const auto& scene : scenes) scene_names.push_back(scene->Name());
  synch = Synch();
  synch.LoadSynchFiles(time_file, scene_file, scene_names);
  stop_ms = synch.SceneStart("stop", updates_per_second);
  // The show starts on the virtual clock; a wall-clock run leaves it at the start.
  synch.UseClock(virtual_clock);
}

std::int64_t Game::EndTime() const {
  const std::int64_t end = synch.EndTime(updates_per_second);
  return options.until_ms ? std::min(end, *options.until_ms) : end;
}

void Game::BuildScenes() {
  for (auto& scene : BuildLineUp()) AddScene(std::move(scene));
}

Scene* Game::FindScene(const std::string& name) const {
  for (const auto& s : scenes)
    if (s->Name() == name) return s.get();
  return nullptr;
}

// ---------------------------------------------------------------- Resize
void Game::OnResize() {
  int w = NativeWindow().Width(), h = NativeWindow().Height();
  if (IsRecording()) {
    // Whatever changed the window's size (a window manager, a screen smaller
    // than the window), it goes back, and the picture keeps the creation size.
    if (w != creation_width || h != creation_height) NativeWindow().RestoreSize();
    w = creation_width, h = creation_height;
  }
  frame_width = w, frame_height = h;
  picture = Utils::PictureIn(w, h);
  glViewport(picture.x, picture.y, picture.width, picture.height);
  w = picture.width, h = picture.height;
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  glm::mat4 projection = glm::perspective(static_cast<float>(M_PI / 4), aspect, 1.0f, 30.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(projection));
  glMatrixMode(GL_MODELVIEW);
}

// ---------------------------------------------------------------- Update
void Game::OnUpdateFrame() {
  if (paused && !stepping && !start.IsSkipping()) {
    SetUpdateIndex(UpdateIndex());  // the show holds its place; the frame is drawn again
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  last_update_index = UpdateIndex();
  if (options.IsOnVirtualClock() || start.IsSkipping() || options.live)
    virtual_clock.Set(Synch::UpdateTime(last_update_index, updates_per_second));

  if (options.until_ms && synch.GetTime() > *options.until_ms) {
    CleanUp();
    Close();
    return;
  }

  auto entry = synch.GetScene();
  if (!entry || entry->SceneName() == "stop") {
    CleanUp();
    Close();
    return;
  }
  last_entry = entry;
  last_update_time = synch.GetTime();
  if (Scene* scene = FindScene(entry->SceneName())) {
    if (cur_scene && scene != cur_scene) start.SceneEnds();
    cur_scene = scene;
    cur_scene->Update(entry->Cue(), last_update_time);
  }
  // A name we do not know leaves the previous scene on screen, frozen.
  pending_update_ms += MsSince(started);
  if (live && !start.IsSkipping()) KeepMusicInStep();
}

// ---------------------------------------------------------------- Render
void Game::DrawScene() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The identity goes to the model-view matrix whatever mode the last frame
  // left selected; loading it into the projection would lose the lens.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  Utils::GLError::Query("-1");
  glTranslatef(x, y, z);
  glRotatef(rotAngle, 0, 1, 0);
  if (cur_scene) cur_scene->Render();
}

void Game::OnRenderFrame() {
  if (live && live->Poll(NowMs())) {  // a saved file that read cleanly: the show as it now reads, here
    if (paused) {
      ReReach(Synch::UpdateTime(last_update_index, updates_per_second));
      StepBy(1);
    } else {
      ReReach(Synch::UpdateTime(UpdateIndex(), updates_per_second));
    }
    if (!NativeWindow().IsOpen()) return;
  }
  const bool measured = overlay_shown || outputs_measure;
  if (measured) glFinish();  // the previous frame's work is not this one's
  const auto started = std::chrono::steady_clock::now();
  DrawScene();
  Utils::ClearBars(frame_width, frame_height, picture);  // what spilt over the picture's edges
  if (measured) glFinish();
  FrameStats::Row row{last_update_index, last_update_time, "", 0, pending_update_ms, MsSince(started)};
  if (last_entry) {
    row.scene = last_entry->SceneName();
    row.cue = last_entry->Cue();
    stats.Add(row, NowMs());
  }
  pending_update_ms = 0;

  if (!HandOverFrame(row)) {
    // A capture or a video with a frame missing is none: stop, and say so in the status.
    exit_status = 1;
    CleanUp();
    Close();
    return;
  }
  // Last, and after the frame was handed to the outputs.
  // Over the picture, in its viewport.
  if (overlay_shown) DrawStatsOverlay(stats, picture.width, picture.height);
  if (live) {
    if (strip_shown)
      DrawTimelineStrip({.marks = synch.Marks(), .entries = synch.Entries(), .show_ms = last_update_time,
                         .end_ms = stop_ms, .scene = last_entry ? last_entry->SceneName() : "",
                         .cue = last_entry ? last_entry->Cue() : 0, .paused = paused},
                        picture.width, picture.height);
    DrawMessages(live->Messages(), picture.width, picture.height);
  }
  Present();
  if (options.IsCapturingMoments()) SkipToNextMoment();
}

void Game::SkipToNextMoment() {
  const std::vector<std::int64_t>& moments = options.capture_at;
  // Moments that fall on the update just drawn are taken with it.
  while (next_moment < moments.size() &&
         Synch::FirstUpdateTimeFrom(moments[next_moment], updates_per_second) <= last_update_time)
    ++next_moment;
  if (next_moment == moments.size()) {
    CleanUp();
    Close();
    return;
  }
  start.SkipTo(moments[next_moment]);
}

bool Game::HandOverFrame(const FrameStats::Row& row) {
  for (auto& output : outputs)
    if (!output->TakeFrame(row, creation_width, creation_height)) return false;
  return true;
}

// ---------------------------------------------------------------- Moving through the show (--live)
void Game::ReReach(std::int64_t target_ms) {
  // The shared resources and the scenes as a fresh run builds them, in the
  // GL state it builds them in, with the generators' seeds handed out again
  // from the start. Releasing the scenes releases shared textures too.
  for (auto& scene : scenes) scene->CleanUp();
  scenes.clear();
  cur_scene = nullptr;
  last_entry = nullptr;
  baseline.Restore();
  if (options.seed) Utils::RandomSeed::Fix(*options.seed);
  LoadSharedResources();
  BuildScenes();
  LoadTimeline();
  OnResize();  // the lens, which a fresh run sets once loaded
  if (stop_ms) {  // short of the stop: an edit that moved it before here does not end the show
    const std::int64_t stop_update = std::llround(static_cast<double>(*stop_ms) * updates_per_second / 1000);
    target_ms = std::min(target_ms, Synch::UpdateTime(std::max<std::int64_t>(0, stop_update - 1), updates_per_second));
  }
  target_ms = std::max<std::int64_t>(0, target_ms);
  virtual_clock.Set(0);
  synch.Start();
  SetUpdateIndex(0);
  start.SkipTo(target_ms);
  if (sound) sound->Seek(target_ms);
}

void Game::JumpTo(std::int64_t target_ms) {
  if (stop_ms && target_ms >= *stop_ms) return;  // the show would end there
  // An entry is current once the clock is past its mark: land just past it.
  const std::int64_t to = target_ms > 0 ? target_ms + 1 : 0;
  if (to < Synch::UpdateTime(UpdateIndex(), updates_per_second)) {
    ReReach(to);
  } else {
    start.SkipTo(to);
    if (sound) sound->Seek(to);
  }
  if (paused) StepBy(1);
}

void Game::StepBy(int updates) {
  // The update to show next: the one after the shown one, or one before it.
  if (updates < 0) {
    const std::int64_t to = last_update_index + updates;
    if (to < 0) return;
    ReReach(Synch::UpdateTime(to, updates_per_second));
  }
  stepping = true;
  UpdateWithoutRender();
  stepping = false;
}

void Game::SetPaused(bool on) {
  if (on == paused) return;
  paused = on;
  if (!sound) return;
  if (paused) {
    sound->Pause();
  } else {
    sound->Seek(Synch::UpdateTime(UpdateIndex(), updates_per_second));
    sound->Resume();
  }
}

void Game::KeepMusicInStep() {
  if (paused || !sound || options.IsOnVirtualClock()) return;
  const std::int64_t at = sound->PositionMs();
  if (at >= 0 && std::llabs(at - last_update_time) > music_tolerance_ms) sound->Seek(last_update_time);
}

std::vector<std::string> Game::LiveMessages() const { return live ? live->Messages() : std::vector<std::string>{}; }

// ---------------------------------------------------------------- Keys and clean-up
void Game::Keyboard_KeyDown(Platform::Key key, bool is_repeat) {
  switch (key) {
    case Platform::Key::F1:
      if (!is_repeat) overlay_shown = !overlay_shown;  // a held key does not flicker it
      break;
    case Platform::Key::F10:
      if (!IsRecording()) NativeWindow().SetState(Platform::WindowState::Fullscreen);
      break;
    case Platform::Key::F11:
      if (!IsRecording()) NativeWindow().SetState(Platform::WindowState::Maximized);
      break;
    case Platform::Key::Escape:
      CleanUp();
      Close();
      break;
    case Platform::Key::Space:
      // Recording marks, Space marks; live, it pauses (P does both ways).
      if (live && options.record_marks.empty()) SetPaused(!paused);
      for (auto& output : outputs) output->TakeMark();  // only the marks output takes it
      break;
    case Platform::Key::P:
      if (live && !is_repeat) SetPaused(!paused);
      break;
    case Platform::Key::F2:
      if (live && !is_repeat) strip_shown = !strip_shown;
      break;
    case Platform::Key::Home:
      if (live) JumpTo(0);
      break;
    case Platform::Key::Left:
    case Platform::Key::Right:
    case Platform::Key::PageUp:
    case Platform::Key::PageDown:
      if (live) {
        const bool forward = key == Platform::Key::Right || key == Platform::Key::PageDown;
        const bool by_entry = key == Platform::Key::PageUp || key == Platform::Key::PageDown;
        const std::int64_t now = last_update_time;
        if (auto to = NextPlace(by_entry ? synch.EntryTimes() : synch.MarkTimes(), now, forward)) JumpTo(*to);
      }
      break;
    case Platform::Key::Period:
      if (live && paused) StepBy(1);
      break;
    case Platform::Key::Comma:
      if (live && paused) StepBy(-1);
      break;
    default:
      break;
  }
}

void Game::CleanUp() {
  if (is_cleaned_up) return;  // a held Escape repeats its key-down
  is_cleaned_up = true;
  ++clean_up_count;
  // Every frame read so far reaches the disk before the show lets go.
  for (auto& output : outputs)
    if (!output->Finish()) exit_status = 1;
  for (auto& s : scenes) s->CleanUp();
  if (sound) sound->CleanUp();
}

}  // namespace StarterKit
