// Output files written whole or not at all, and the interrupts that end a run.
//
// A PartFile is a temporary beside its target, under a name no other run can
// hold (created exclusively), renamed over the target only once it is
// complete: a run that fails or is cut off leaves an existing target as it
// was, and two runs writing one name never write one file.
//
// The first SIGINT or SIGTERM is kept for the main loop to see, which ends
// the show as Escape does (the outputs are finished). A second one ends the
// process at once with 128 + its number, after removing every part file
// still open: nothing half-written stays behind, and no target is touched.
#pragma once

#include <string>

namespace Platform {

class PartFile {
 public:
  // Creates the temporary ("TARGET.XXXXXX.part") for writing. Check Ok().
  explicit PartFile(std::string target);
  // Removes the temporary unless it was committed.
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  bool Ok() const { return fd >= 0 || committed; }
  // Why it could not be made, or why writing or committing failed.
  const std::string& Error() const { return error; }
  const std::string& Path() const { return path; }
  const std::string& Target() const { return target; }
  // The descriptor to write to (-1 when not Ok); closed by Commit or Discard.
  int Fd() const { return fd; }

  // Writes all of bytes; false (Error set) when they do not all go in.
  bool Write(const void* bytes, std::size_t size);
  // Flushes to the disk (unless to_disk is false: many small files whose
  // loss in a power cut costs a rerun, not a file), closes and renames over
  // the target; false with Error set, and the temporary removed, when any of
  // that fails.
  bool Commit(bool to_disk = true);
  // Closes and removes the temporary.
  void Discard();

 private:
  std::string target, path, error;
  int fd = -1;
  int slot = -1;  // in the list a second interrupt removes
  bool committed = false;
};

// Catches SIGINT and SIGTERM as described above (also stops SDL from taking them).
void CatchInterrupts();
// Gives them back their default action.
void ReleaseInterrupts();
// The first interrupt caught (SIGINT or SIGTERM), or 0.
int Interruption();

}  // namespace Platform
