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
