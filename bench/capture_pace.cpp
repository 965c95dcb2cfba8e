// Whether writing the show out keeps pace with the show: runs the show
// executable on the virtual clock up to a show time in three ways and
// compares that show time with the wall time each run took (a ratio of 1 or
// more is faster than the show plays):
//   render   frames drawn, none written (--capture with no frame due)
//   png      every frame written as a PNG file (--capture)
//   video    one H.264 + AAC video file (--video)
// Each run also writes --stats, so the update and render cost (finished on
// the GL) per frame is known; "neither" is the share of the wall time that
// is neither (loading, the read-back, the swap, waiting for the PNG writers
// or the video encoder, which run on their own threads but on the same
// cores). CPU time is the run's own (all of its threads); the machine's load
// average is printed before and after, and its one-minute figure beside each
// run, since a shared machine's wall times mean little without it.
//   capture_pace [UNTIL_MS] [SHOW_EXECUTABLE ...] [--size WxH] [--rounds N] [render|png|video ...]
// (all three modes by default). With several executables (two builds to
// compare) the runs alternate between them, N rounds of each mode, so a
// change in the machine's load falls on both alike.
// --size goes to the show: its creation size, of the frames and the video (1280x720 without).
// The executable runs in its own folder (its media tree); the output goes to
// a scratch folder that is removed afterwards. Needs a display (Xvfb is fine).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double ChildrenCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct Stats {
  std::vector<double> render_ms;      // the last column
  double update_and_render_ms = 0;    // the last two columns' sum
  double first_ms = 0, last_ms = -1;  // the show times of the first and last frame
};

Stats ReadStats(const fs::path& file) {
  Stats s;
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    const auto comma = line.rfind(',');
    const auto second = line.find(',');
    if (comma == std::string::npos || second == std::string::npos) continue;
    const auto before = comma > 0 ? line.rfind(',', comma - 1) : std::string::npos;
    s.render_ms.push_back(std::atof(line.c_str() + comma + 1));
    s.update_and_render_ms +=
        s.render_ms.back() + (before == std::string::npos ? 0 : std::atof(line.c_str() + before + 1));
    s.last_ms = std::atof(line.c_str() + second + 1);
    if (s.render_ms.size() == 1) s.first_ms = s.last_ms;
  }
  return s;
}

std::uintmax_t Bytes(const fs::path& p) {
  std::uintmax_t bytes = 0;
  if (fs::is_regular_file(p)) return fs::file_size(p);
  if (fs::is_directory(p))
    for (const auto& f : fs::directory_iterator(p)) bytes += fs::file_size(f.path());
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const long long until = argc > 1 ? std::atoll(argv[1]) : 60000;
  std::vector<fs::path> exes;
  std::vector<std::string> modes;
  std::string size = "1280x720";
  int rounds = 1;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--size" && i + 1 < argc)
      size = argv[++i];
    else if (a == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "render" || a == "png" || a == "video")
      modes.push_back(a);
    else
      exes.push_back(fs::absolute(a));
  }
  if (exes.empty()) exes.push_back(fs::absolute(KETTLE_SHOW_EXE));
  if (modes.empty()) modes = {"render", "png", "video"};
  const fs::path scratch = fs::temp_directory_path() / ("capture_pace_" + std::to_string(getpid()));

  std::printf("%s, until %.1f s, load average before: %s\n", size.c_str(), until / 1000.0, LoadAverage().c_str());
  for (std::size_t e = 0; e < exes.size(); ++e) std::printf("build %zu: %s\n", e + 1, exes[e].string().c_str());
  std::printf("%-7s %5s %8s %8s %9s %9s %8s %9s %8s %9s %13s %13s %9s %6s\n", "mode", "build", "show s", "wall s",
              "show/wall", "frames/s", "CPU s", "CPU/frame", "upd+rnd s", "neither", "render med ms", "render p95 ms",
              "output MB", "load");
  int worst = 0;
  // Every round runs each mode once per build, the builds back to back.
  std::vector<std::pair<std::string, std::size_t>> runs;
  for (int round = 0; round < rounds; ++round)
    for (const std::string& mode : modes)
      for (std::size_t e = 0; e < exes.size(); ++e) runs.emplace_back(mode, e);
  for (const auto& [mode, e] : runs) {
    const fs::path& exe = exes[e];
    const std::string load = LoadAverage().substr(0, LoadAverage().find(' '));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path out = scratch / (mode == "video" ? "show.mp4" : "frames");
    std::string args = mode == "video" ? "--video '" + out.string() + "'"
                       : mode == "png" ? "--capture '" + out.string() + "'"
                                       : "--capture '" + out.string() + "' --capture-every 1000000000";
    const std::string command = "cd '" + exe.parent_path().string() + "' && '" + exe.string() + "' " + args +
                                " --size '" + size + "' --until " + std::to_string(until) + " --seed 1 --stats '" +
                                (scratch / "stats.csv").string() + "' 2>/dev/null";
    const double cpu_before = ChildrenCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu_s = ChildrenCpuSeconds() - cpu_before;
    const Stats stats = ReadStats(scratch / "stats.csv");
    const std::vector<double>& render = stats.render_ms;
    const double frames = static_cast<double>(render.size());
    // The show time played: up to UNTIL_MS, or to the end of the show when that comes first.
    const double show_s = frames > 0 ? (stats.last_ms - stats.first_ms + 1000.0 / 30) / 1000 : 0;
    const double drawing_s = stats.update_and_render_ms / 1000;
    std::printf("%-7s %5zu %8.1f %8.1f %9.2f %9.1f %8.1f %7.1fms %9.1f %8.1f%% %13.1f %13.1f %9.1f %6s%s\n",
                mode.c_str(), e + 1, show_s, wall_s, show_s / wall_s, frames / wall_s, cpu_s,
                frames > 0 ? cpu_s * 1000 / frames : 0.0, drawing_s, 100 * (wall_s - drawing_s) / wall_s,
                Percentile(render, 0.5), Percentile(render, 0.95), static_cast<double>(Bytes(out)) / 1e6, load.c_str(),
                status == 0 ? "" : "  (failed)");
    std::fflush(stdout);
    if (status != 0) worst = 1;
  }
  fs::remove_all(scratch);
  std::printf("load average after: %s\n", LoadAverage().c_str());
  return worst;
}
