// Storyboard: what the show draws at chosen moments, on one sheet.
//
//   storyboard --out board.png --times 0,2000,4000 [--seed N] [--columns 4]
//              [--width 320] [--run-dir DIR] [--show EXE] [--keep DIR]
//
// Plays the show from DIR (the run tree) with --capture and --capture-at on
// the virtual clock, which draws the frames of the chosen moments and only
// what they need, then lays them out in a grid with the show time and the
// timeline's scene and cue printed under each frame.
#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "show/Synch.h"
#include "toolkit/TextFile.h"

namespace {

namespace fs = std::filesystem;

constexpr double updates_per_second = 30;

struct Settings {
  fs::path out;
  std::vector<std::int64_t> times;
  std::uint64_t seed = 1;
  int columns = 4;
  int width = 320;
  fs::path run_dir = KETTLE_RUN_DIR;
  fs::path show = KETTLE_SHOW_EXE;
  fs::path keep;  // where the frames stay; a scratch folder when empty
};

// The update drawn for a show time: the first at or after it (update k runs
// at round(k * 1000 / 30) ms).
std::int64_t UpdateAt(std::int64_t ms) {
  return std::llround(static_cast<double>(Synch::FirstUpdateTimeFrom(ms, updates_per_second)) * updates_per_second /
                      1000.0);
}
std::int64_t TimeOfUpdate(std::int64_t k) { return Synch::UpdateTime(k, updates_per_second); }

Settings Parse(int argc, char** argv) {
  Settings s;
  auto value = [&](int& i) -> std::string {
    if (i + 1 >= argc) throw std::invalid_argument(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  auto number = [&](int& i, std::int64_t least) {
    std::string option = argv[i], text = value(i);
    auto n = Utils::ParseInt64(text);
    if (!n || *n < least) throw std::invalid_argument(option + " expects a whole number of at least " +
                                                      std::to_string(least) + ", not \"" + text + "\"");
    return *n;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out") s.out = value(i);
    else if (a == "--seed") s.seed = static_cast<std::uint64_t>(number(i, 0));
    else if (a == "--columns") s.columns = static_cast<int>(number(i, 1));
    else if (a == "--width") s.width = static_cast<int>(number(i, 16));
    else if (a == "--run-dir") s.run_dir = value(i);
    else if (a == "--show") s.show = value(i);
    else if (a == "--keep") s.keep = value(i);
    else if (a == "--times") {
      std::string list = value(i);
      size_t start = 0;
      while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        auto t = Utils::ParseInt64(Utils::Trim(item));
        if (!t || *t < 0) throw std::invalid_argument("--times expects milliseconds separated by commas, not \"" +
                                                      item + "\"");
        s.times.push_back(*t);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      throw std::invalid_argument("unknown option \"" + a + "\"");
    }
  }
  if (s.out.empty() || s.times.empty()) throw std::invalid_argument("--out and --times are needed");
  return s;
}

// Runs the show in capture mode for the frames of the moments; returns its exit status.
int RunShow(const Settings& s, const fs::path& frames, const std::vector<std::int64_t>& moments) {
  std::string list;
  for (auto t : moments) list += (list.empty() ? "" : ",") + std::to_string(t);
  std::vector<std::string> args = {s.show.string(), "--capture", fs::absolute(frames).string(), "--capture-at", list,
                                   "--seed", std::to_string(s.seed)};
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start the show");
  if (pid == 0) {
    if (chdir(s.run_dir.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Synch Timeline(const Settings& s) {
  Synch synch;
  synch.LoadSynchFiles((s.run_dir / "data/synchtime_dump.txt").string(), (s.run_dir / "data/scenes.synch").string());
  return synch;
}

// "scene cue" of the timeline entry current at each update, as the show polls it.
std::vector<std::string> ScenesAt(const Settings& s, const std::vector<std::int64_t>& updates) {
  std::vector<std::string> names;
  for (std::int64_t wanted : updates) {
    Platform::ManualClock clock;
    Synch synch = Timeline(s);
    synch.UseClock(clock);
    synch.Start();
    std::shared_ptr<SynchPoint> p;
    for (std::int64_t k = 0; k <= wanted; ++k) {
      clock.Set(TimeOfUpdate(k));
      p = synch.GetScene();
    }
    names.push_back(p ? p->SceneName() + "  cue " + std::to_string(p->Cue()) : "(no scene)");
  }
  return names;
}

void Label(cairo_t* cr, double x, double y, const std::string& text) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.85);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

std::string Clock(std::int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return text;
}

int Make(const Settings& s) {
  std::vector<std::int64_t> updates;
  for (auto t : s.times) updates.push_back(UpdateAt(t));

  fs::path frames = s.keep.empty() ? fs::temp_directory_path() / ("storyboard_" + std::to_string(getpid())) : s.keep;
  fs::create_directories(frames);
  // The show refuses a folder holding frames; in the folder kept for the
  // storyboard they are an earlier storyboard's, which this one replaces.
  for (const auto& entry : fs::directory_iterator(frames))
    if (entry.path().filename().string().starts_with("frame_")) fs::remove(entry.path());
  // The show refuses moments at or past its stop; those get no frame.
  const auto stop = Timeline(s).SceneStart("stop", updates_per_second);
  std::vector<std::int64_t> moments;
  for (auto t : s.times)
    if (!stop || Synch::FirstUpdateTimeFrom(t, updates_per_second) < *stop) moments.push_back(t);
  if (!moments.empty()) {
    const int status = RunShow(s, frames, moments);
    if (status != 0) {
      std::fprintf(stderr, "storyboard: the show ended with status %d\n", status);
      return 1;
    }
  }

  const auto names = ScenesAt(s, updates);
  const int w = s.width, h = w * 720 / 1280, caption = 22, gap = 8;
  const int count = static_cast<int>(updates.size());
  const int cols = std::min(s.columns, count), rows = (count + cols - 1) / cols;
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, gap + cols * (w + gap), gap + rows * (h + caption + gap));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
  cairo_paint(cr);

  for (int i = 0; i < count; ++i) {
    double x = gap + (i % cols) * (w + gap), y = gap + (i / cols) * (h + caption + gap);
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(updates[i]));
    cairo_surface_t* frame = cairo_image_surface_create_from_png((frames / name).c_str());
    if (cairo_surface_status(frame) == CAIRO_STATUS_SUCCESS) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, static_cast<double>(w) / cairo_image_surface_get_width(frame),
                  static_cast<double>(h) / cairo_image_surface_get_height(frame));
      cairo_set_source_surface(cr, frame, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    } else {
      Label(cr, x + 8, y + h / 2.0, "(no frame: the show ended before)");
    }
    cairo_surface_destroy(frame);
    Label(cr, x + 2, y + h + 16, Clock(TimeOfUpdate(updates[i])) + "   " + names[i]);
  }
  cairo_destroy(cr);
  cairo_status_t written = cairo_surface_write_to_png(sheet, s.out.c_str());
  cairo_surface_destroy(sheet);
  if (s.keep.empty()) fs::remove_all(frames);
  if (written != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "storyboard: %s: cannot write the sheet\n", s.out.c_str());
    return 1;
  }
  std::printf("%s: %d frames\n", s.out.c_str(), count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Make(Parse(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "storyboard: %s\n", e.what());
    return 2;
  }
}
