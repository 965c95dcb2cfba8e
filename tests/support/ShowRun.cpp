/*
 * Starts the show executable, or any program, as a forked child inside a throwaway working
 * directory, and collects its exit status, standard output and standard error. ShowDir lays out
 * the directory and records whether media folders were emptied; RunShow and StartShow use that
 * flag to pick the executable. RunningProgram owns the child from fork until Wait reaps it, and
 * kills it on destruction otherwise. The child's output goes to stdout.txt and stderr.txt in the
 * directory, which Wait and ErrSoFar read back.
 */
#include "support/ShowRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace TestSupport {

namespace fs = std::filesystem;

ShowDir::ShowDir(bool with_media) {
  std::random_device rd;
  // The process id and a random number keep apart the directories of concurrent test processes and
  // of several ShowDirs in one process.
  path = fs::temp_directory_path() / ("kettle_show_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
  fs::create_directories(path);
  if (!with_media) return;
  const fs::path run = KETTLE_RUN_DIR;
  // Media folders are links into the build's run directory; only data is copied, so WriteData
  // never changes the build's files.
  for (const char* linked : {"img", "mesh", "sound"}) fs::create_directory_symlink(run / linked, path / linked);
  fs::copy(run / "data", path / "data", fs::copy_options::recursive);
}

ShowDir::~ShowDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; remove_all deletes the symlinks
  // themselves, not the media they point to.
  fs::remove_all(path, ec);
}

void ShowDir::WriteData(const std::string& name, const std::string& text) const {
  // Truncates any earlier file, and binary mode writes the text byte for byte.
  std::ofstream(path / "data" / name, std::ios::binary | std::ios::trunc) << text;
}

void ShowDir::EmptyFolder(const std::string& name) {
  // The flag is set before the folder changes, so every later RunShow or StartShow picks the
  // code-only executable.
  takes_files_away = true;
  fs::remove_all(path / name);  // a link or a copied folder
  fs::create_directory(path / name);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

RunResult RunShow(const ShowDir& dir, const std::vector<std::string>& args, const std::vector<std::string>& env,
                  double time_limit_s) {
  return RunProgram(dir.TakesFilesAway() ? KETTLE_CODE_ONLY_SHOW_EXE : KETTLE_SHOW_EXE, dir, args, env, time_limit_s);
}

RunResult RunShowUntilTheDiskFills(const ShowDir& dir, const std::vector<std::string>& args,
                                   const std::function<bool()>& ready, long bytes) {
  RunningProgram run = StartShow(dir, args);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // WNOWAIT only peeks: the child stays unreaped so Wait can still collect its status, and si_pid
  // stays 0 while the child runs.
  auto running = [&run] {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(run.Pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  };
  // Polls every 20 ms for at most 120 seconds, and stops early if the show has already ended.
  while (!ready() && std::chrono::steady_clock::now() < deadline && running())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The limit is applied however the loop ended; the run then gets up to 300 seconds to finish.
  run.LimitFileSize(bytes);
  return run.Wait(300);
}

RunningProgram StartShow(const ShowDir& dir, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
  return RunningProgram(dir.TakesFilesAway() ? KETTLE_CODE_ONLY_SHOW_EXE : KETTLE_SHOW_EXE, dir, args, env);
}

RunResult RunProgram(const std::string& program, const ShowDir& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, double time_limit_s) {
  return RunningProgram(program, dir, args, env).Wait(time_limit_s);
}

RunningProgram::RunningProgram(const std::string& program, const ShowDir& dir, const std::vector<std::string>& args,
                               const std::vector<std::string>& env)
    : out(dir.Path() / "stdout.txt"), err(dir.Path() / "stderr.txt") {
  pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Every failure before execv ends the child with 127, which Wait then reports as the status.
    if (chdir(dir.Path().c_str()) != 0) _exit(127);
    // The output files sit in the directory and are truncated on each start, so a later run in the
    // same ShowDir overwrites them.
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
    unsetenv("MONO_BUNDLED_OPTIONS");
    signal(SIGXFSZ, SIG_IGN);  // a file size limit makes writes fail instead (see LimitFileSize)
    // putenv keeps the pointers themselves; they stay valid in the child until execv replaces its
    // memory.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    std::string exe = program;
    argv.push_back(exe.data());
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
}

RunningProgram::~RunningProgram() {
  if (pid <= 0) return;
  // A child nobody waited for is killed and reaped, so no zombie is left behind.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

void RunningProgram::Signal(int signal) const {
  if (pid > 0) kill(pid, signal);
}

void RunningProgram::LimitFileSize(long bytes) const {
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  // prlimit sets both the soft and the hard limit on the child from outside.
  if (pid > 0) prlimit(pid, RLIMIT_FSIZE, &limit, nullptr);
}

std::string RunningProgram::ErrSoFar() const { return ReadFile(err); }

RunResult RunningProgram::Wait(double time_limit_s) {
  RunResult r;
  int wstatus = 0;
  // With no limit, Wait blocks until the child ends.
  if (time_limit_s <= 0) {
    waitpid(pid, &wstatus, 0);
  } else {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(time_limit_s);
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        r.timed_out = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Clearing pid marks the child as reaped, so the destructor, Signal and LimitFileSize do nothing
  // afterwards.
  pid = -1;
  // A child killed by signal 11 reports 139; a timed-out run reports -1 even though it too ended
  // by SIGKILL.
  r.status = r.timed_out ? -1 : WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

}  // namespace TestSupport
