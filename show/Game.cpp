#include "show/Game.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "show/GLVersion.h"
#include "show/LineUp.h"
#include "show/SharedResources.h"
#include "toolkit/GLError.h"
#include "toolkit/SharedData.h"

namespace StarterKit {

namespace {

Platform::WindowSettings SettingsFor(const Options&) {
  Platform::WindowSettings s;
  s.width = Game::creation_width;
  s.height = Game::creation_height;
  s.title = Game::title;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- Construction
Game::Game(const Options& opts) : GameWindow(SettingsFor(opts)), options(opts) {
  NativeWindow().SetVSync(true);
  // Off-screen pictures and full-screen passes keep the creation size, also
  // once the window is full screen.
  Utils::SharedData::window_width = NativeWindow().Width();
  Utils::SharedData::window_height = NativeWindow().Height();
  if (!options.windowed) NativeWindow().SetState(Platform::WindowState::Fullscreen);
  if (options.IsCapturing()) {
    SetPaced(false);  // capture runs on the virtual clock
    frame_writer = std::make_unique<FrameWriter>(options.capture_dir);
  }
}

Game::~Game() = default;

// ---------------------------------------------------------------- Loading
void Game::OnLoad() {
  NativeWindow().on_key = [this](Platform::Key k) { Keyboard_KeyDown(k); };  // 1. keys (repeat on)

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
  if (options.IsCapturing()) synch.UseClock(virtual_clock);

  if (dosynch) {  // 8.
    capt = std::make_unique<SynchCapture>(synch.Marks());  // add to the marks the timeline read
    capt->Init();
    capt->Start();
  }

  sound = std::make_unique<Utils::Sound>(NativeWindow().NativeHandle());  // 9.
  if (!options.IsCapturing()) sound->Init(music_file);  // a capture run stays silent

  ActorTimer::SetBpm(144);  // 10.
  ActorTimer::SetMeasureP(4);
  ActorTimer::SetMeasureT(4);

  sound->Play();  // 11. music first, then the clock: show time follows the music
  synch.Start();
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
  glViewport(0, 0, w, h);
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  glm::mat4 projection = glm::perspective(static_cast<float>(M_PI / 4), aspect, 1.0f, 30.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(projection));
  glMatrixMode(GL_MODELVIEW);
}

// ---------------------------------------------------------------- Update
void Game::OnUpdateFrame() {
  last_update_index = UpdateIndex();
  if (options.IsCapturing())
    virtual_clock.Set(std::llround(static_cast<double>(last_update_index) * 1000.0 / updates_per_second));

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
  if (Scene* scene = FindScene(entry->SceneName())) {
    cur_scene = scene;
    cur_scene->Update(entry->Cue(), synch.GetTime());
  }
  // A name we do not know leaves the previous scene on screen, frozen.
}

// ---------------------------------------------------------------- Render
void Game::OnRenderFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  Utils::GLError::Query("-1");
  glTranslatef(x, y, z);
  glRotatef(rotAngle, 0, 1, 0);
  if (cur_scene) cur_scene->Render();

  if (frame_writer && last_update_index % options.capture_every == 0 &&
      !frame_writer->Write(last_update_index, NativeWindow().Width(), NativeWindow().Height())) {
    // A capture with a frame missing is no capture: stop, and say so in the status.
    exit_status = 1;
    CleanUp();
    Close();
    return;
  }
  NativeWindow().SwapBuffers();
}

// ---------------------------------------------------------------- Keys and clean-up
void Game::Keyboard_KeyDown(Platform::Key key) {
  switch (key) {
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
      if (capt && !options.record_marks.empty()) capt->AddSynchPoint();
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
  if (frame_writer && !frame_writer->Finish()) exit_status = 1;
  for (auto& s : scenes) s->CleanUp();
  if (sound) sound->CleanUp();
  if (capt && !options.record_marks.empty() && !capt->DumpToFile(options.record_marks))
    std::fprintf(stderr, "%s: cannot write the time marks\n", options.record_marks.c_str());
}

}  // namespace StarterKit
