// Whether a capture keeps pace with the show: runs the show executable with
// every frame written (--capture) up to a show time and compares that show
// time with the wall time the run took. A ratio of 1 or more keeps pace.
//   capture_pace [UNTIL_MS] [SHOW_EXECUTABLE]
// The executable runs in its own folder (its media tree); the frames go to a
// scratch folder that is removed afterwards. Needs a display (Xvfb is fine).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const long long until = argc > 1 ? std::atoll(argv[1]) : 60000;
  const fs::path exe = fs::absolute(argc > 2 ? argv[2] : KETTLE_SHOW_EXE);
  const fs::path frames = fs::temp_directory_path() / ("capture_pace_" + std::to_string(getpid()));
  const std::string command = "cd '" + exe.parent_path().string() + "' && '" + exe.string() + "' --capture '" +
                              frames.string() + "' --until " + std::to_string(until) + " --seed 1";

  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::size_t count = 0, bytes = 0;
  if (fs::exists(frames))
    for (const auto& f : fs::directory_iterator(frames)) ++count, bytes += fs::file_size(f.path());
  fs::remove_all(frames);
  std::printf("%s\n  show time %.1f s, wall time %.1f s, show / wall = %.2f, %zu frames, %.1f MB, status %d\n",
              exe.string().c_str(), until / 1000.0, wall_s, until / 1000.0 / wall_s, count, bytes / 1e6, status);
  return status == 0 ? 0 : 1;
}
