// Running the real show executable for end-to-end tests, in a scratch working
// directory that holds the media tree of the build.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

struct RunResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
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

// Runs the show with args in dir; env entries are "NAME=value" additions.
RunResult RunShow(const ShowDir& dir, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {});

// Runs any program the same way. MONO_BUNDLED_OPTIONS is taken out of the
// environment first, so only env can set it.
RunResult RunProgram(const std::string& exe, const ShowDir& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {});

std::string ReadFile(const std::filesystem::path& p);

}  // namespace TestSupport
