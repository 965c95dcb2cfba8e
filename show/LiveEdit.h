// What --live adds for the show's makers: the files the show reads as text
// (the timeline, the sign and label texts, the shader files) are watched;
// a saved file is read again and, when it reads cleanly, taken, so the show
// can re-reach its time with it. One that does not read cleanly is left
// aside: the show keeps the version it has, and the messages stand until the
// file is saved again.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "show/FileWatch.h"

namespace StarterKit {

class LiveEdit {
 public:
  // The text files watched, as the show names them.
  static constexpr const char* sign_file = "data/signs.txt";
  static constexpr const char* label_file = "data/giraff_labels.txt";

  // scene_names: the scenes a timeline entry may name. Holds every watched
  // text file as it is now, so the show reads these versions until one is
  // taken. settle_ms: how long a saved file must stay as it is before it is read.
  LiveEdit(const std::string& time_file, const std::string& scene_file, std::vector<std::string> scene_names,
           double settle_ms);
  ~LiveEdit();
  LiveEdit(const LiveEdit&) = delete;
  LiveEdit& operator=(const LiveEdit&) = delete;

  // Reads the files saved since the last call. True when at least one was
  // taken: the show must be built again from what it reads now. Needs the GL
  // context (shaders are compiled to be checked).
  bool Poll(double now_ms);
  // The standing messages, file by file ("file:line: what was expected").
  std::vector<std::string> Messages() const;

 private:
  // Each reads the file as saved and says whether it read cleanly; the
  // messages go to `messages` under the file's name.
  bool TakeTimeline(const std::string& saved);
  bool TakeText(const std::string& saved);
  bool TakeShader(const std::string& saved);

  std::string time_file, scene_file;
  std::vector<std::string> scene_names;
  std::vector<std::string> held;  // the text files whose taken version the show reads
  FileWatch watch;
  std::map<std::string, std::vector<std::string>> messages;
};

}  // namespace StarterKit
