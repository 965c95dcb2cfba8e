#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace Platform {

namespace {

namespace fs = std::filesystem;

struct Bundle {
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> files;
  bool verbose = false;
};

Bundle& TheBundle() {
  static Bundle bundle;
  return bundle;
}

FileContents Unreadable(std::string why) {
  FileContents c;
  c.status = FileContents::Status::Unreadable;
  c.source = FileContents::Source::Disk;
  c.error = std::move(why);
  return c;
}

// What a path that is not a regular file leads to, as the reason it is not read.
std::string NotARegularFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  return "it is not a regular file";
}

std::string TooLarge(std::uint64_t size) {
  return "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(max_file_size >> 20) +
         " MiB a file of the show may have";
}

FileContents ReadFromDisk(const std::string& path) {
  // Looked at before it is opened: opening a pipe for reading waits for a
  // writer, and some devices act on being opened.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Unreadable(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Unreadable(NotARegularFile(info.st_mode));
  if (static_cast<std::uint64_t>(info.st_size) > max_file_size)
    return Unreadable(TooLarge(static_cast<std::uint64_t>(info.st_size)));
  // Non-blocking, so that a pipe put under the path since the look cannot
  // hold the open; what was opened is looked at once more.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Unreadable(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (fstat(fd, &info) != 0) return Unreadable(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Unreadable(NotARegularFile(info.st_mode));

  // Read to the end, whatever the size said (files of /proc say 0), but
  // never past the limit: a file that grows while it is read stops there.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  bytes->resize(static_cast<std::size_t>(std::min<std::uint64_t>(info.st_size, max_file_size)) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes->size()) {
      if (done > max_file_size) return Unreadable(TooLarge(done));
      bytes->resize(std::min<std::size_t>(max_file_size + 1, std::max<std::size_t>(4096, done * 2)));
    }
    const ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Unreadable(std::strerror(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > max_file_size) return Unreadable(TooLarge(done));
  bytes->resize(done);
  FileContents c;
  c.status = FileContents::Status::Read;
  c.source = FileContents::Source::Disk;
  c.bytes = *bytes;
  c.owned = std::move(bytes);
  return c;
}

void SayWhence(const std::string& path, const char* source) {
  if (!TheBundle().verbose) return;
  std::printf("%s: %s\n", path.c_str(), source);
  std::fflush(stdout);
}

}  // namespace

namespace {

std::map<std::string, FileContents>& Held() {
  static std::map<std::string, FileContents> held;
  return held;
}

}  // namespace

void HoldFile(const std::string& path, FileContents contents) { Held()[path] = std::move(contents); }

void ReleaseFile(const std::string& path) { Held().erase(path); }

FileContents ReadFile(const std::string& path) {
  if (auto it = Held().find(path); it != Held().end()) return it->second;
  std::error_code ec;
  // A broken link counts as absent, so the carried file serves.
  if (!path.empty() && fs::exists(path, ec)) {
    FileContents c = ReadFromDisk(path);
    SayWhence(path, "from disk");
    return c;
  }
  const Bundle& bundle = TheBundle();
  if (!bundle.files.empty() && !path.empty()) {
    // Carried files are named by their plain relative path ("img/pebbo.png");
    // "./img//pebbo.png" names the same one.
    const std::string key = fs::path(path).lexically_normal().generic_string();
    if (auto it = bundle.files.find(key); it != bundle.files.end()) {
      FileContents c;
      c.status = FileContents::Status::Read;
      c.source = FileContents::Source::Bundle;
      c.bytes = it->second;
      SayWhence(path, "carried");
      return c;
    }
  }
  return {};
}

void RegisterBundledFiles(const BundledFile* const* files, bool verbose) {
  Bundle& bundle = TheBundle();
  bundle.files.clear();
  for (; files && *files; ++files)
    bundle.files[(*files)->name] = std::span<const std::uint8_t>((*files)->data, (*files)->size);
  bundle.verbose = verbose;
}

}  // namespace Platform
