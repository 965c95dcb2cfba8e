#include "show/Main.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "show/Game.h"
#include "show/Options.h"
#include "show/Synch.h"
#include "toolkit/GLError.h"
#include "toolkit/RandomSeed.h"
#include "toolkit/ShaderSources.h"

namespace StarterKit {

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
  if (options.start_ms || !options.start_scene.empty()) {
    // Known before any window opens: a misspelt name costs no loading.
    Synch timeline;
    timeline.LoadSynchFiles(Game::time_file, Game::scene_file);
    if (!options.start_scene.empty()) {
      options.start_ms = timeline.SceneStart(options.start_scene, Game::updates_per_second);
      if (!options.start_ms) {
        std::fprintf(stderr, "tundrafox: --scene \"%s\": the timeline (%s) does not reach such a scene\n",
                     options.start_scene.c_str(), Game::scene_file);
        return 2;
      }
    }
    const std::int64_t first = Synch::FirstUpdateTimeFrom(*options.start_ms, Game::updates_per_second);
    const auto stop = timeline.SceneStart("stop", Game::updates_per_second);
    if (stop && first >= *stop) {
      std::fprintf(stderr, "tundrafox: --start %lld: the show stops at %lld ms\n",
                   static_cast<long long>(*options.start_ms), static_cast<long long>(*stop));
      return 2;
    }
    if (options.until_ms && first > *options.until_ms) {
      std::fprintf(stderr, "tundrafox: --until %lld ends the show before it starts at %lld ms\n",
                   static_cast<long long>(*options.until_ms), static_cast<long long>(first));
      return 2;
    }
  }
  if (options.seed) Utils::RandomSeed::Fix(*options.seed);
  Utils::GLError::SetVerbose(options.gl_debug);
  if (options.IsCapturing()) {
    std::error_code ec;
    std::filesystem::create_directories(options.capture_dir, ec);
    if (ec) {
      std::fprintf(stderr, "tundrafox: %s: cannot create the capture folder: %s\n", options.capture_dir.c_str(),
                   ec.message().c_str());
      return 2;
    }
  }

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
  Platform::Audio::Free();
  SDL_Quit();
  return status;
}

}  // namespace StarterKit
