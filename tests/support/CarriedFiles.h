// Files registered as carried for the length of a test, as the launcher
// registers its records with the show, and a scratch working directory in
// which the disk holds only what the test puts there.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace TestSupport {

class CarriedFiles {
 public:
  // name -> bytes; verbose as the launcher's --verbose.
  explicit CarriedFiles(std::initializer_list<std::pair<const std::string, std::string>> files,
                        bool verbose = false);
  ~CarriedFiles();  // nothing is carried any more
  CarriedFiles(const CarriedFiles&) = delete;
  CarriedFiles& operator=(const CarriedFiles&) = delete;

 private:
  std::map<std::string, std::string> contents;
  std::vector<Platform::BundledFile> files;
  std::vector<const Platform::BundledFile*> list;
};

// Makes a fresh empty folder the working directory; the old one comes back
// and the folder goes with the object.
class InEmptyFolder {
 public:
  InEmptyFolder();
  ~InEmptyFolder();
  const std::filesystem::path& Path() const { return path; }
  // Writes a file under the folder, making its parent folders.
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path old_dir;
  std::filesystem::path path;
};

}  // namespace TestSupport
