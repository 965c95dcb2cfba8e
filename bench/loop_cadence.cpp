// The main loop's cadence over a 10 s run: updates and renders per second and
// the jitter of the update times, once with a light render and once with a
// render slower than the 33 ms budget (where missed updates must be caught up).
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/GameWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

class CadenceWindow : public Platform::GameWindow {
 public:
  CadenceWindow(double seconds, std::chrono::milliseconds render_cost)
      : GameWindow(Settings()), seconds(seconds), render_cost(render_cost) {}

  std::vector<double> update_ms;  // since the start of the run
  int renders = 0;

 protected:
  void OnLoad() override { start = Clock::now(); }
  void OnUpdateFrame() override {
    double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    update_ms.push_back(t);
    if (t > seconds * 1000) Close();
  }
  void OnRenderFrame() override {
    glClear(GL_COLOR_BUFFER_BIT);
    if (render_cost.count() > 0) std::this_thread::sleep_for(render_cost);
    NativeWindow().SwapBuffers();
    ++renders;
  }

 private:
  static Platform::WindowSettings Settings() {
    Platform::WindowSettings s;
    s.title = "cadence";
    return s;
  }
  Clock::time_point start;
  double seconds;
  std::chrono::milliseconds render_cost;
};

void Report(const char* label, const CadenceWindow& w, double seconds) {
  const auto& t = w.update_ms;
  const double period = 1000.0 / 30;
  // Jitter: how far each update lies from its slot on the ideal 30 Hz grid.
  std::vector<double> lateness;
  for (size_t k = 0; k < t.size(); ++k) lateness.push_back(t[k] - t[0] - k * period);
  double mean = 0;
  for (double l : lateness) mean += l;
  mean /= lateness.size();
  double var = 0;
  for (double l : lateness) var += (l - mean) * (l - mean);
  std::vector<double> gaps;
  for (size_t k = 1; k < t.size(); ++k) gaps.push_back(t[k] - t[k - 1]);
  std::sort(gaps.begin(), gaps.end());
  std::printf("%-28s updates/s %6.2f  renders/s %6.2f  update offset from grid: sd %5.2f ms, max %6.2f ms;"
              "  gap median %5.2f ms, p95 %5.2f ms, max %6.2f ms\n",
              label, t.size() / seconds, w.renders / seconds, std::sqrt(var / lateness.size()),
              *std::max_element(lateness.begin(), lateness.end()), gaps[gaps.size() / 2],
              gaps[gaps.size() * 95 / 100], gaps.back());
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  {
    CadenceWindow light(seconds, std::chrono::milliseconds(0));
    light.Run(30, 30);
    Report("light render:", light, seconds);
  }
  {
    CadenceWindow heavy(seconds, std::chrono::milliseconds(45));
    heavy.Run(30, 30);
    Report("render 45 ms (over budget):", heavy, seconds);
  }
  return 0;
}
