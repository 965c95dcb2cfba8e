#include "show/Game.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "show/GLVersion.h"
#include "show/LineUp.h"
#include "show/SharedResources.h"
#include "toolkit/GLError.h"
#include "toolkit/SharedData.h"
#include "toolkit/TextureFont.h"

namespace StarterKit {

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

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
  if (options.IsOnVirtualClock()) SetPaced(false);  // no waiting, no sound
  if (options.IsCapturing()) frame_writer = std::make_unique<FrameWriter>(options.capture_dir);
  // Opened before anything loads: a path that cannot be written costs no wait.
  if (options.IsRecordingVideo())
    video_writer = std::make_unique<VideoWriter>(options.video_file, music_file, static_cast<int>(frames_per_second),
                                                 creation_width, creation_height);
  if (!options.stats_file.empty()) {
    stats = FrameStats(true);
    stats_out.open(options.stats_file, std::ios::binary | std::ios::trunc);
    if (!stats_out)
      throw std::runtime_error(options.stats_file + ": cannot write the statistics: " + std::strerror(errno));
  }
}

Game::~Game() = default;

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

  // 11. A start part-way in is reached by every update from the beginning,
  // unrendered: the effects integrate per update, so their state is the one
  // a run from the beginning has there. Only the last frame of each scene
  // passed, and the one before the start, are drawn (unseen): a scene's
  // drawing leaves GL state behind that later scenes are drawn with.
  end_time = EndTime();  // from the whole timeline, before the start moves it on
  synch.Start();
  SkipTo(options.StartMs());
  if (!NativeWindow().IsOpen()) return;  // the show ended before the start
  // 12. Music first, then the clock: show time follows the music.
  sound->Play(options.StartMs());
  if (!options.IsOnVirtualClock()) synch.UseClock(Platform::SteadyClock::Instance());
  if (capt) capt->Start(options.StartMs());
}

std::optional<std::int64_t> Game::EndTime() const {
  std::optional<std::int64_t> end = synch.SceneStart("stop", updates_per_second);
  if (options.until_ms) end = std::min(end.value_or(*options.until_ms), *options.until_ms);
  return end;
}

void Game::SkipTo(std::int64_t start_ms) {
  is_skipping = true;
  bool skipped = false;
  while (NativeWindow().IsOpen() && Synch::UpdateTime(UpdateIndex(), updates_per_second) < start_ms) {
    UpdateWithoutRender();
    skipped = true;
  }
  // The frame before the start, unseen: the first one drawn follows it.
  if (skipped && NativeWindow().IsOpen()) DrawScene();
  is_skipping = false;
  virtual_clock.Set(start_ms);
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
  const auto started = std::chrono::steady_clock::now();
  last_update_index = UpdateIndex();
  if (options.IsOnVirtualClock() || is_skipping)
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
    // Skipping, the scene that ends is drawn once, unseen, as the show drew
    // it last: what its drawing leaves in the GL the next scene meets.
    if (is_skipping && cur_scene && scene != cur_scene) DrawScene();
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
  const bool measured = overlay_shown || !options.stats_file.empty();
  if (measured) glFinish();  // the previous frame's work is not this one's
  const auto started = std::chrono::steady_clock::now();
  DrawScene();
  if (measured) glFinish();
  const double render_ms = MsSince(started);
  if (last_entry) {
    stats.Add({last_update_index, last_update_time, last_entry->SceneName(), last_entry->Cue(), pending_update_ms,
               render_ms},
              NowMs());
  }
  pending_update_ms = 0;

  if (!WriteFrame()) {
    // A capture or a video with a frame missing is none: stop, and say so in the status.
    exit_status = 1;
    CleanUp();
    Close();
    return;
  }
  if (video_writer) ReportProgress(false);
  // Last, and after the frame was handed to the capture and the video.
  if (overlay_shown) DrawOverlay();
  Present();
}

bool Game::WriteFrame() {
  const int w = NativeWindow().Width(), h = NativeWindow().Height();
  if (frame_writer && last_update_index % options.capture_every == 0 && !frame_writer->Write(last_update_index, w, h))
    return false;
  if (!video_writer) return true;
  ++video_frames;
  return video_writer->Write(last_update_index, w, h);
}

void Game::DrawOverlay() const {
  auto font = Utils::SharedData::GetFont("verdana");
  const std::vector<std::string> lines = stats.OverlayLines();
  if (!font || lines.empty()) return;
  // In percent of the window: a dark panel in the top left corner, as wide as the widest line.
  constexpr double line_height = 3.0, left = 1.0, top = 99.0, margin = 0.5;
  const double aspect = static_cast<double>(NativeWindow().Height()) / std::max(1, NativeWindow().Width());
  std::vector<double> widths;
  for (const std::string& line : lines) widths.push_back(font->ComputeWidth(line) * line_height * aspect);
  const double bottom = top - line_height * (static_cast<double>(lines.size()) + 0.5);

  // Everything changed here goes back as it was: the next frame must not see the overlay's state.
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    for (GLenum off : {GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE, GL_FOG, GL_TEXTURE_2D}) glDisable(off);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
      glLoadIdentity();
      glOrtho(0, 100, 0, 100, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
        glLoadIdentity();
        glColor4f(0, 0, 0, 0.6f);
        glRectd(left - margin, bottom, left + *std::max_element(widths.begin(), widths.end()) + margin,
                top + margin);
      glPopMatrix();
      glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 0.6f, 1);
    // The font centres a string; these start at the panel's left edge.
    for (std::size_t i = 0; i < lines.size(); ++i)
      font->WriteStringAt(lines[i], line_height, left + widths[i] / 2,
                          top - line_height * (static_cast<double>(i) + 0.5), 0);
  glPopAttrib();  // also the texture bound on unit 0
  glUseProgram(static_cast<GLuint>(program));
}

void Game::ReportProgress(bool last) {
  const double now = NowMs();
  if (progress_started_ms < 0) progress_started_ms = now;
  if (!last && progress_shown_ms >= 0 && now - progress_shown_ms < 500) return;
  progress_shown_ms = now;
  const double done_s = static_cast<double>(last_update_time - options.StartMs()) / 1000;
  const double wall_s = (now - progress_started_ms) / 1000;
  std::string total = "?", left = "?";
  if (end_time) {
    const double total_s = static_cast<double>(*end_time - options.StartMs()) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", total_s);
    total = text;
    if (wall_s > 0 && done_s > 0) {
      const long long left_s = std::llround(std::max(0.0, total_s - done_s) * wall_s / done_s);
      std::snprintf(text, sizeof text, "%lld:%02lld", left_s / 60, left_s % 60);
      left = text;
    }
  }
  char line[256];
  std::snprintf(line, sizeof line, "\r%s: %.1f s of %s, %.1f frames/s, %s left   ", options.video_file.c_str(), done_s,
                total.c_str(), wall_s > 0 ? static_cast<double>(video_frames) / wall_s : 0.0, left.c_str());
  std::fputs(line, stderr);
  if (last) std::fputs("\n", stderr);
  std::fflush(stderr);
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
  if (video_writer) {
    if (video_frames > 0) ReportProgress(true);
    if (!video_writer->Finish()) exit_status = 1;
  }
  if (stats_out.is_open()) {
    stats_out << stats.Csv();
    stats_out.close();
    if (!stats_out) {
      std::fprintf(stderr, "%s: cannot write the statistics\n", options.stats_file.c_str());
      exit_status = 1;
    }
  }
  for (auto& s : scenes) s->CleanUp();
  if (sound) sound->CleanUp();
  if (capt && !options.record_marks.empty() && !capt->DumpToFile(options.record_marks))
    std::fprintf(stderr, "%s: cannot write the time marks\n", options.record_marks.c_str());
}

}  // namespace StarterKit
