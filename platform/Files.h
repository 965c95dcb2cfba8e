// Reading the show's files. Every reader of the show (pictures, meshes, texts,
// music, shaders) takes its bytes from ReadFile, so one place decides where a
// file comes from: a file on disk under the path wins, so that a loose file
// beside the executable overrides the one it carries (the timeline can be
// edited without rebuilding); otherwise a file the executable carries and
// registered at start serves.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Platform {

// A file carried in memory, as the launcher hands it over. Plain layout: the
// launcher and the show's module are built apart and meet only through this.
struct BundledFile {
  const char* name;  // relative path, e.g. "img/pebbo.png"
  const unsigned char* data;
  std::uint32_t size;
};

struct FileContents {
  enum class Status { Read, Missing, Unreadable };
  enum class Source { None, Disk, Bundle };

  Status status = Status::Missing;
  Source source = Source::None;
  std::span<const std::uint8_t> bytes;  // valid while this object (or a copy of it) lives
  std::string error;                    // why an Unreadable file could not be read

  bool Ok() const { return status == Status::Read; }
  std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

  // Holds the bytes of a file read from disk; carried files live as long as the process.
  std::shared_ptr<const std::vector<std::uint8_t>> owned;
};

// The largest file the show reads: far above its largest (the music, a few
// MB), so that a path that leads somewhere endless or huge is refused before
// a byte of it is read. The launcher holds its carried records to it too.
inline constexpr std::uint64_t max_file_size = 256ull * 1024 * 1024;

// The whole of the file at path (relative to the working directory, or
// absolute). Only a regular file on disk is read: a folder, a named pipe, a
// device or a socket under the path is Unreadable without being opened for
// reading (a pipe would wait for a writer, a device never end), and so is a
// file above max_file_size; error then says why, as does a failed read.
FileContents ReadFile(const std::string& path);

// From now on ReadFile(path) gives these contents, whatever is on disk or
// carried, until ReleaseFile(path): a show that is edited while it plays keeps
// the last version of a file that read cleanly while a newer one does not.
void HoldFile(const std::string& path, FileContents contents);
void ReleaseFile(const std::string& path);

// Replaces the set of carried files by the null-ended list; the list and the
// bytes must outlive every read. verbose: ReadFile says on standard output,
// per file, where it came from.
void RegisterBundledFiles(const BundledFile* const* files, bool verbose);

}  // namespace Platform
