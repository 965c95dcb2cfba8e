#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

FileContents ReadFromDisk(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return Unreadable("it is a folder");  // opens, but cannot be read
  std::ifstream in(path, std::ios::binary);
  if (!in) return Unreadable(std::strerror(errno));
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
  if (in.bad()) return Unreadable("read error");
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
