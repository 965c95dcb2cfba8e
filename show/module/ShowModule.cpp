// The show as one loadable module: the launcher carries it compressed, loads
// it from memory and finds it by these two names only (everything else the
// module holds is hidden at link time).
#include <string>
#include <vector>

#include "platform/Files.h"
#include "show/Main.h"

#define KETTLE_EXPORT extern "C" __attribute__((visibility("default")))

// Called once before Main with the files the launcher carries (null-ended).
KETTLE_EXPORT void RegisterBundledFiles(const Platform::BundledFile* const* files, int verbose) {
  Platform::RegisterBundledFiles(files, verbose != 0);
}

// The show's entry point: argv holds the argc arguments that follow the
// module's name (null-ended); returns the exit status.
KETTLE_EXPORT int Main(int argc, char** argv) {
  std::string program = "tundrafox";
  std::vector<char*> args{program.data()};
  args.insert(args.end(), argv, argv + argc);
  args.push_back(nullptr);
  return StarterKit::Main(argc + 1, args.data());
}
