#include "show/MarksOutput.h"

#include <cstdio>

#include "show/SynchCapture.h"

namespace StarterKit {

void MarksOutput::TakeMark() {
  if (marks) marks->AddSynchPoint();
}

bool MarksOutput::Finish() {
  if (marks && !marks->DumpToFile(path)) std::fprintf(stderr, "%s: cannot write the time marks\n", path.c_str());
  // The exit status has never said so: said on standard error only.
  return true;
}

}  // namespace StarterKit
