#include "show/Main.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/PartFile.h"
#include "show/Game.h"
#include "show/Options.h"
#include "show/Synch.h"
#include "toolkit/GLError.h"
#include "toolkit/InputError.h"
#include "toolkit/RandomSeed.h"
#include "toolkit/ShaderSources.h"

namespace StarterKit {

namespace {

// "N frame files (frame_000000.png to frame_000123.png)" when the folder holds
// frames (or their temporaries) of a run; empty otherwise.
std::string EarlierFrames(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (const std::string name = it->path().filename().string(); name.starts_with("frame_")) names.push_back(name);
  if (names.empty()) return {};
  std::sort(names.begin(), names.end());
  return std::to_string(names.size()) + " frame file" + (names.size() == 1 ? "" : "s") + " (" + names.front() +
         (names.size() == 1 ? "" : " to " + names.back()) + ")";
}

}  // namespace

int Main(int argc, char** argv) {
  Options options;
  try {
    options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "tundrafox: %s\n", e.what());
    return 2;
  }
  if (options.help) {
    std::fputs(OptionsHelp().c_str(), stdout);
    return 0;
  }
  if (!options.export_shaders_dir.empty()) {
    const std::string failed = Utils::ShaderSources::Export(options.export_shaders_dir);
    if (!failed.empty()) {
      std::fprintf(stderr, "tundrafox: %s\n", failed.c_str());
      return 1;
    }
    std::printf("tundrafox: the built-in shaders are in %s; a file shaders/NAME.STAGE beside the show replaces one\n",
                options.export_shaders_dir.c_str());
    return 0;
  }
  if (options.start_ms || !options.start_scene.empty() || options.IsCapturingMoments()) {
    // Known before any window opens: a misspelt name costs no loading.
    // The show reads the timeline again and reports its faults then; they
    // are said here only when this look ends the run.
    Utils::InputErrorLog held(Utils::InputErrorLog::Mode::Hold);
    Synch timeline;
    timeline.LoadSynchFiles(Game::time_file, Game::scene_file);
    auto refuse = [&held](const std::string& line) {
      held.Release();
      std::fprintf(stderr, "tundrafox: %s\n", line.c_str());
      return 2;
    };
    if (!options.start_scene.empty()) {
      options.start_ms = timeline.SceneStart(options.start_scene, Game::updates_per_second);
      if (!options.start_ms)
        return refuse("--scene \"" + options.start_scene + "\": the timeline (" + Game::scene_file +
                      ") does not reach such a scene");
    }
    // Every frame asked for is drawn, or the run is refused: the last moment
    // of --capture-at, like the start, must come before the show ends.
    const bool moments = options.IsCapturingMoments();
    const std::string asking = moments ? "--capture-at" : "--start";
    const std::int64_t asked = moments ? options.capture_at.back() : *options.start_ms;
    const std::int64_t first = Synch::FirstUpdateTimeFrom(asked, Game::updates_per_second);
    const std::int64_t end = timeline.EndTime(Game::updates_per_second);
    if (first >= end)
      return refuse(asking + " " + std::to_string(asked) + ": the show " +
                    (end == Synch::latest_mark ? "ends" : "stops") + " at " + std::to_string(end) + " ms");
    if (options.until_ms && first > *options.until_ms)
      return refuse("--until " + std::to_string(*options.until_ms) + " ends the show before " +
                    (moments ? "its last moment" : "it starts") + " at " + std::to_string(first) + " ms");
  }
  if (options.seed) Utils::RandomSeed::Fix(*options.seed);
  Utils::GLError::SetVerbose(options.gl_debug);
  if (options.IsCapturing()) {
    // Frames of an earlier run in the folder would mix with this one's (a
    // longer run leaves frames past this one's end), and which is which
    // cannot be told afterwards.
    if (const std::string earlier = EarlierFrames(options.capture_dir); !earlier.empty()) {
      std::fprintf(stderr, "tundrafox: --capture %s: the folder already holds %s; name an empty or new folder\n",
                   options.capture_dir.c_str(), earlier.c_str());
      return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.capture_dir, ec);
    if (ec) {
      std::fprintf(stderr, "tundrafox: %s: cannot create the capture folder: %s\n", options.capture_dir.c_str(),
                   ec.message().c_str());
      return 2;
    }
  }

  // From here an interrupt ends the show as Escape does; the status then
  // says so (130, 143), once the outputs are complete.
  Platform::CatchInterrupts();
  int status = 0;
  try {
    Game game(options);
    game.Run(Game::updates_per_second, Game::frames_per_second);
    status = game.ExitStatus();
  } catch (const SizeRefused& e) {  // as a bad option: the run never began
    std::fprintf(stderr, "tundrafox: %s\n", e.what());
    status = 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tundrafox: %s\n", e.what());
    status = 1;
  }
  if (const int signal = Platform::Interruption(); signal != 0 && status == 0) status = 128 + signal;
  Platform::ReleaseInterrupts();
  Platform::Audio::Free();
  SDL_Quit();
  return status;
}

}  // namespace StarterKit
