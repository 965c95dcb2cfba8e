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
#include "toolkit/GLError.h"
#include "toolkit/SharedData.h"

namespace StarterKit {

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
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
  CheckSizeFitsGL(creation.width, creation.height);
  // Off-screen pictures and full-screen passes keep the creation size's
  // picture, also once the window is full screen.
  const Utils::PictureRect made = Utils::PictureIn(creation.width, creation.height);
  Utils::SharedData::window_width = made.width;
  Utils::SharedData::window_height = made.height;
  if (!options.windowed) NativeWindow().SetState(Platform::WindowState::Fullscreen);
  if (options.IsOnVirtualClock()) SetPaced(false);  // no waiting, no sound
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

  LoadSharedResources();  // 5.
  BuildScenes();          // 6.

  std::vector<std::string> scene_names;
  for (const auto& scene : scenes) scene_names.push_back(scene->Name());
  synch.LoadSynchFiles(time_file, scene_file, scene_names);  // 7.
  // The show starts on the virtual clock; a wall-clock run leaves it at the start.
  synch.UseClock(virtual_clock);

  if (dosynch) {  // 8.
    capt = std::make_unique<SynchCapture>(synch.Marks());  // add to the marks the timeline read
    capt->Init();
  }

  sound = std::make_unique<Utils::Sound>(NativeWindow().NativeHandle());  // 9.
  if (!options.IsOnVirtualClock()) sound->Init(music_file);  // a capture or video run stays silent

  ActorTimer::SetBpm(ActorTimer::music_bpm);  // 10.
  ActorTimer::SetMeasureP(4);
  ActorTimer::SetMeasureT(4);

  // 11. A start part-way in is reached by every update from the beginning, unseen.
  const std::optional<std::int64_t> end_ms = EndTime();  // from the whole timeline, before the start moves it on
  synch.Start();
  start.SkipTo(options.StartMs());
  if (!NativeWindow().IsOpen()) return;  // the show ended before the start
  // 12. Music first, then the clock: show time follows the music.
  sound->Play(options.StartMs());
  if (!options.IsOnVirtualClock()) synch.UseClock(Platform::SteadyClock::Instance());
  if (capt) capt->Start(options.StartMs());
  for (auto& output : outputs) output->Begin({.start_ms = options.StartMs(), .end_ms = end_ms, .marks = capt.get()});
}

std::optional<std::int64_t> Game::EndTime() const {
  std::optional<std::int64_t> end = synch.SceneStart("stop", updates_per_second);
  if (options.until_ms) end = std::min(end.value_or(*options.until_ms), *options.until_ms);
  return end;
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
  picture = Utils::PictureIn(NativeWindow().Width(), NativeWindow().Height());
  glViewport(picture.x, picture.y, picture.width, picture.height);
  const int w = picture.width, h = picture.height;
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  glm::mat4 projection = glm::perspective(static_cast<float>(M_PI / 4), aspect, 1.0f, 30.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(projection));
  glMatrixMode(GL_MODELVIEW);
}

// ---------------------------------------------------------------- Update
void Game::OnUpdateFrame() {
  const auto started = std::chrono::steady_clock::now();
  last_update_index = UpdateIndex();
  if (options.IsOnVirtualClock() || start.IsSkipping())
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
  const bool measured = overlay_shown || outputs_measure;
  if (measured) glFinish();  // the previous frame's work is not this one's
  const auto started = std::chrono::steady_clock::now();
  DrawScene();
  Utils::ClearBars(NativeWindow().Width(), NativeWindow().Height(), picture);  // what spilt over the picture's edges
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
  if (overlay_shown) DrawStatsOverlay(stats, picture.width, picture.height);
  Present();
}

bool Game::HandOverFrame(const FrameStats::Row& row) {
  const int w = NativeWindow().Width(), h = NativeWindow().Height();
  for (auto& output : outputs)
    if (!output->TakeFrame(row, w, h)) return false;
  return true;
}

// ---------------------------------------------------------------- Keys and clean-up
void Game::Keyboard_KeyDown(Platform::Key key, bool is_repeat) {
  switch (key) {
    case Platform::Key::F1:
      if (!is_repeat) overlay_shown = !overlay_shown;  // a held key does not flicker it
      break;
    case Platform::Key::F10:
      NativeWindow().SetState(Platform::WindowState::Fullscreen);
      break;
    case Platform::Key::F11:
      NativeWindow().SetState(Platform::WindowState::Maximized);
      break;
    case Platform::Key::Escape:
      CleanUp();
      Close();
      break;
    case Platform::Key::Space:
      for (auto& output : outputs) output->TakeMark();  // only the marks output takes it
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
