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
  if (options.start_ms || !options.start_scene.empty() || options.IsCapturingMoments()) {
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
    // Every frame asked for is drawn, or the run is refused: the last moment
    // of --capture-at, like the start, must come before the show ends.
    const bool moments = options.IsCapturingMoments();
    const std::int64_t asked = moments ? options.capture_at.back() : *options.start_ms;
    const std::int64_t first = Synch::FirstUpdateTimeFrom(asked, Game::updates_per_second);
    const auto stop = timeline.SceneStart("stop", Game::updates_per_second);
    if (stop && first >= *stop) {
      std::fprintf(stderr, "tundrafox: %s %lld: the show stops at %lld ms\n", moments ? "--capture-at" : "--start",
                   static_cast<long long>(asked), static_cast<long long>(*stop));
      return 2;
    }
    if (options.until_ms && first > *options.until_ms) {
      std::fprintf(stderr, "tundrafox: --until %lld ends the show before %s at %lld ms\n",
                   static_cast<long long>(*options.until_ms), moments ? "its last moment" : "it starts",
                   static_cast<long long>(first));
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
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tundrafox: %s\n", e.what());
    status = 1;
  }
  Platform::Audio::Free();
  SDL_Quit();
  return status;
}

}  // namespace StarterKit
