// Running the real show executable for end-to-end tests, in a scratch working
// directory that holds the media tree of the build.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

struct RunResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;  // standard output
  std::string err;  // standard error
  bool timed_out = false;  // killed at the time limit: it would have run on (status -1)
};

// A fresh working directory whose img, mesh and sound link to the build's
// media and whose data folder is a copy that a test may change; or, with
// with_media false, an empty one.
class ShowDir {
 public:
  explicit ShowDir(bool with_media = true);
  ~ShowDir();
  const std::filesystem::path& Path() const { return path; }
  // Writes data/<name> with the given text.
  void WriteData(const std::string& name, const std::string& text) const;
  // Replaces a linked media folder by an empty one (to take files away).
  // The real executable would serve the files it carries in their place, so
  // from then on RunShow runs the same show from an executable that carries
  // its code only: the files are really missing.
  void EmptyFolder(const std::string& name);
  bool TakesFilesAway() const { return takes_files_away; }

 private:
  std::filesystem::path path;
  bool takes_files_away = false;
};

// A program started in a ShowDir, running until Wait.
class RunningProgram {
 public:
  RunningProgram(const std::string& exe, const ShowDir& dir, const std::vector<std::string>& args,
                 const std::vector<std::string>& env);
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  // Kills a program nobody waited for.
  ~RunningProgram();
  int Pid() const { return pid; }
  void Signal(int signal) const;
  // Limits the size of every file it writes from now on (it ignores SIGXFSZ,
  // so a write past the limit fails).
  void LimitFileSize(long bytes) const;
  // Standard error so far.
  std::string ErrSoFar() const;
  // Waits for the end; with a time limit (seconds, 0: none) a program still
  // running then is killed and reported as timed out.
  RunResult Wait(double time_limit_s = 0);

 private:
  int pid = -1;
  std::filesystem::path out, err;
};

// Runs the show with args in dir; env entries are "NAME=value" additions.
// time_limit_s: see RunningProgram::Wait.
RunResult RunShow(const ShowDir& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {}, double time_limit_s = 0);
// Runs the show as on a disk that fills up: once ready() holds (asked every
// 20 ms) every file it writes is limited to `bytes`, and a write past that
// fails ("File too large").
RunResult RunShowUntilTheDiskFills(const ShowDir& dir, const std::vector<std::string>& args,
                                   const std::function<bool()>& ready, long bytes);
// Starts the show as RunShow does, without waiting.
RunningProgram StartShow(const ShowDir& dir, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {});

// Runs any program the same way. MONO_BUNDLED_OPTIONS is taken out of the
// environment first, so only env can set it.
RunResult RunProgram(const std::string& exe, const ShowDir& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}, double time_limit_s = 0);

std::string ReadFile(const std::filesystem::path& p);

}  // namespace TestSupport
