/*
 * Watches the show's text inputs for --live and takes a saved one only when it reads cleanly. The
 * timeline and text files are held in memory, so the show keeps reading the held version until a
 * new one passes; a failed read puts the old version back. Shader files are instead checked by
 * compiling and handed to the shader store only on success. Failures are kept as messages per file
 * until that file is saved again.
 */
#include "show/LiveEdit.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

#include "effects/LabelFile.h"
#include "effects/SignText.h"
#include "platform/Files.h"
#include "show/SharedResources.h"
#include "show/Synch.h"
#include "toolkit/InputError.h"
#include "toolkit/ShaderSources.h"
#include "toolkit/SharedData.h"

namespace StarterKit {

namespace {

// The four text files, then one file for each built-in shader program and stage.
std::vector<std::string> WatchedFiles(const std::string& time_file, const std::string& scene_file) {
  std::vector<std::string> files = {time_file, scene_file, LiveEdit::sign_file, LiveEdit::label_file};
  for (const auto& s : Utils::ShaderSources::BuiltIn())
    files.push_back(Utils::ShaderSources::FileOf(s.program, s.stage));
  return files;
}

// The file as it now is, on disk or else carried, held from now on.
Platform::FileContents HoldAsItIs(const std::string& path) {
  // Released first so the read sees the file itself, not the copy held so far.
  Platform::ReleaseFile(path);
  Platform::FileContents contents = Platform::ReadFile(path);
  Platform::HoldFile(path, contents);
  return contents;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

LiveEdit::LiveEdit(const std::string& time_file_, const std::string& scene_file_, std::vector<std::string> names,
                   double settle_ms)
    : time_file(time_file_),
      scene_file(scene_file_),
      scene_names(std::move(names)),
      held({time_file_, scene_file_, sign_file, label_file}),
      watch(WatchedFiles(time_file_, scene_file_), settle_ms) {
  // Taking no file yet, the show reads these versions from the start.
  for (const auto& path : held) HoldAsItIs(path);
}

LiveEdit::~LiveEdit() {
  for (const auto& path : held) Platform::ReleaseFile(path);
}

bool LiveEdit::Poll(double now_ms) {
  bool taken = false;
  // Each Take runs before the `||`, so every saved file is read even after one was taken.
  for (const std::string& saved : watch.Poll(now_ms)) {
    if (saved == time_file || saved == scene_file)
      taken = TakeTimeline(saved) || taken;
    else if (saved == sign_file || saved == label_file)
      taken = TakeText(saved) || taken;
    else
      taken = TakeShader(saved) || taken;
  }
  return taken;
}

std::vector<std::string> LiveEdit::Messages() const {
  std::vector<std::string> all;
  for (const auto& [file, lines] : messages) all.insert(all.end(), lines.begin(), lines.end());
  return all;
}

bool LiveEdit::TakeTimeline(const std::string& saved) {
  // The two files make one timeline: both are read as they now are.
  const Platform::FileContents old_times = Platform::ReadFile(time_file);
  const Platform::FileContents old_scenes = Platform::ReadFile(scene_file);
  HoldAsItIs(time_file);
  HoldAsItIs(scene_file);
  Utils::InputErrorLog log;
  Synch::LoadSynchFile(scene_file, Synch::LoadTimeFile(time_file), scene_names);
  // Both are cleared, so a clean save of one file also clears standing messages about the other.
  messages.erase(time_file);
  messages.erase(scene_file);
  if (log.Lines().empty()) return true;
  // A fault puts both files back as they were, so the timeline stays whole.
  Platform::HoldFile(time_file, old_times);
  Platform::HoldFile(scene_file, old_scenes);
  messages[saved] = log.Lines();
  return false;
}

bool LiveEdit::TakeText(const std::string& saved) {
  const Platform::FileContents old = Platform::ReadFile(saved);
  HoldAsItIs(saved);
  Utils::InputErrorLog log;
  if (saved == sign_file)
    Effects::ReadSignText(saved);
  else
    Effects::ReadLabelFile(saved);
  messages.erase(saved);
  if (log.Lines().empty()) return true;
  Platform::HoldFile(saved, old);
  messages[saved] = log.Lines();
  return false;
}

bool LiveEdit::TakeShader(const std::string& saved) {
  // "shaders/NAME.STAGE"
  const std::string name = saved.substr(saved.find('/') + 1);
  const std::string program = name.substr(0, name.rfind('.')), stage = name.substr(name.rfind('.') + 1);
  const Platform::FileContents file = Platform::ReadFile(saved);
  std::string text;
  if (file.Ok()) {
    text = std::string(file.Text());
  } else {  // removed: the built-in text again
    for (const auto& s : Utils::ShaderSources::BuiltIn())
      if (program == s.program && stage == s.stage) text = s.built_in;
  }
  messages.erase(saved);
  const std::string log = Utils::ShaderSources::Check(program, stage, text);
  // A failed check takes nothing, so the program in use stays as it was.
  if (!log.empty()) {
    std::fputs(log.c_str(), stderr);
    messages[saved] = Lines(log);
    return false;
  }
  Utils::ShaderSources::Take(program, stage, text);
  // Screen passes are built into the shared data, so they must be rebuilt to show the new text.
  if (std::find_if(screen_passes.begin(), screen_passes.end(),
                   [&](const char* pass) { return program == pass; }) != screen_passes.end())
    Utils::SharedData::ReplaceShader(program, BuildScreenPass(program));
  return true;
}

}  // namespace StarterKit
