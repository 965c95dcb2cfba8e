// The single file against the media tree on disk: time from launch to the
// first frame written (--capture on the virtual clock), median and p95 over
// several launches each, and the size of the file against the tree it
// replaces. Needs a display (Xvfb is fine). Usage: bundle_launch [RUNS]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Launch {
  double first_frame_ms = 0;
  double exit_ms = 0;
};

// Runs the show in dir until its first frame is on disk and it has exited.
Launch LaunchOnce(const fs::path& dir) {
  const fs::path frames = dir / "bench_frames";
  fs::remove_all(frames);
  const fs::path first = frames / "frame_000000.png";
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0 || !freopen("/dev/null", "w", stdout)) _exit(127);
    execl(KETTLE_SHOW_EXE, "tundrafox", "--capture", frames.c_str(), "--until", "0", "--seed", "1",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  Launch launch;
  int status = 0;
  for (;;) {
    if (launch.first_frame_ms == 0 && fs::exists(first))
      launch.first_frame_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  launch.exit_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(first)) {
    std::fprintf(stderr, "bundle_launch: the show failed in %s (status %d)\n", dir.c_str(), status);
    std::exit(1);
  }
  if (launch.first_frame_ms == 0) launch.first_frame_ms = launch.exit_ms;
  fs::remove_all(frames);
  return launch;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * (v.size() - 1) + 0.5)];
}

void Report(const char* what, const std::vector<Launch>& launches) {
  std::vector<double> first, exit;
  for (const Launch& l : launches) {
    first.push_back(l.first_frame_ms);
    exit.push_back(l.exit_ms);
  }
  std::printf("%-34s first frame median %7.1f ms  p95 %7.1f ms   exit median %7.1f ms\n", what, Quantile(first, 0.5),
              Quantile(first, 0.95), Quantile(exit, 0.5));
}

std::uintmax_t TreeSize(const fs::path& root) {
  std::uintmax_t total = 0;
  for (const char* folder : {"img", "mesh", "data", "sound"})
    for (const auto& e : fs::recursive_directory_iterator(root / folder))
      if (e.is_regular_file()) total += e.file_size();
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const fs::path tree = KETTLE_RUN_DIR;
  const fs::path empty = fs::temp_directory_path() / ("kettle_bench_alone_" + std::to_string(getpid()));
  fs::create_directories(empty);

  LaunchOnce(tree);  // warm the file cache and the shader cache alike for both
  LaunchOnce(empty);
  std::vector<Launch> alone, on_disk;
  for (int i = 0; i < runs; ++i) {  // interleaved, so drift in the machine's load hits both
    alone.push_back(LaunchOnce(empty));
    on_disk.push_back(LaunchOnce(tree));
  }
  std::printf("launch to first frame, %d launches each\n", runs);
  Report("single file, empty folder", alone);
  Report("single file, media tree on disk", on_disk);

  const std::uintmax_t file = fs::file_size(KETTLE_SHOW_EXE);
  const std::uintmax_t media = TreeSize(tree);
  std::printf("size: single file %ju bytes; media tree %ju bytes (%.0f%% of it)\n", file, media,
              100.0 * static_cast<double>(file) / static_cast<double>(media));
  fs::remove_all(empty);
  return 0;
}
