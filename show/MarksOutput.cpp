#include "show/MarksOutput.h"

#include <cstdio>
#include <stdexcept>

#include "show/SynchCapture.h"

namespace StarterKit {

MarksOutput::MarksOutput(const std::string& path) : file(path) {
  if (!file.Ok()) throw std::runtime_error(path + ": cannot write the time marks: " + file.Error());
}

void MarksOutput::TakeMark() {
  if (marks) marks->AddSynchPoint();
}

bool MarksOutput::Finish() {
  // A show that never began has no marks to say: the old file stays.
  if (!marks) {
    file.Discard();
    return true;
  }
  const std::string text = marks->DumpText();
  if (file.Write(text.data(), text.size()) && file.Commit()) return true;
  std::fprintf(stderr, "%s: cannot write the time marks: %s\n", file.Target().c_str(), file.Error().c_str());
  return false;
}

}  // namespace StarterKit
