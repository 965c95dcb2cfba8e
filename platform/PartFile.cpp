#include "platform/PartFile.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Platform {

namespace {

// The part files open now, where a signal handler can read them: fixed
// slots, each free, being filled, or holding a path.
constexpr int slot_count = 64;
constexpr std::size_t longest_path = 4096;
enum SlotState : int { free_slot, filling, holding };
std::atomic<int> slot_states[slot_count];
char slot_paths[slot_count][longest_path];

int TakeSlot(const std::string& path) {
  if (path.size() >= longest_path) return -1;
  for (int i = 0; i < slot_count; ++i) {
    int expected = free_slot;
    if (!slot_states[i].compare_exchange_strong(expected, filling)) continue;
    std::memcpy(slot_paths[i], path.c_str(), path.size() + 1);
    slot_states[i].store(holding);
    return i;
  }
  return -1;  // more files at once than slots: this one is only removed on a normal end
}

void GiveSlot(int& slot) {
  if (slot >= 0) slot_states[slot].store(free_slot);
  slot = -1;
}

volatile std::sig_atomic_t first_interrupt = 0;

// The mode a file made by open(2) would get: mkostemps makes it private.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

void OnInterrupt(int signal) {
  if (first_interrupt == 0) {
    first_interrupt = signal;
    return;
  }
  // Only async-signal-safe calls from here on.
  for (int i = 0; i < slot_count; ++i)
    if (slot_states[i].load() == holding) unlink(slot_paths[i]);
  static const char said[] = "tundrafox: interrupted again; ending at once, unfinished files removed\n";
  ssize_t ignored = write(STDERR_FILENO, said, sizeof said - 1);
  (void)ignored;
  _exit(128 + signal);
}

}  // namespace

PartFile::PartFile(std::string target_) : target(std::move(target_)) {
  std::string name = target + ".XXXXXX.part";
  fd = mkostemps(name.data(), 5, O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return;
  }
  path = name;
  slot = TakeSlot(path);
  fchmod(fd, NewFileMode());
}

PartFile::~PartFile() {
  if (!committed) Discard();
}

bool PartFile::Write(const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (fd >= 0 && size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing was written";
      return false;
    }
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return fd >= 0;
}

bool PartFile::Commit(bool to_disk) {
  if (committed) return true;
  if (fd < 0) return false;
  // A full disk may show itself no sooner than here.
  if (to_disk && fsync(fd) != 0 && errno != EINVAL) error = std::strerror(errno);
  if (close(fd) != 0 && error.empty()) error = std::strerror(errno);
  fd = -1;
  if (error.empty() && std::rename(path.c_str(), target.c_str()) != 0) error = std::strerror(errno);
  if (!error.empty()) {
    Discard();
    return false;
  }
  GiveSlot(slot);
  committed = true;
  return true;
}

void PartFile::Discard() {
  if (fd >= 0) close(fd);
  fd = -1;
  if (!path.empty()) unlink(path.c_str());
  GiveSlot(slot);
}

void CatchInterrupts() {
  // SDL would otherwise turn them into a quit event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  first_interrupt = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void ReleaseInterrupts() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

int Interruption() { return first_interrupt; }

}  // namespace Platform
