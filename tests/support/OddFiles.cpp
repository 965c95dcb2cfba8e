#include "support/OddFiles.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace TestSupport {

namespace fs = std::filesystem;

namespace {

void Fail(const fs::path& path, const char* what) {
  throw std::runtime_error(path.string() + ": cannot make " + what + ": " + std::strerror(errno));
}

void Folder(const fs::path& path) { fs::create_directory(path); }

void Pipe(const fs::path& path) {
  if (mkfifo(path.c_str(), 0600) != 0) Fail(path, "a named pipe");
}

void Socket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);  // the socket file stays
  if (!bound) Fail(path, "a socket");
}

// Endless: a reader that took it for a file would fill the memory.
void Device(const fs::path& path) { fs::create_symlink("/dev/zero", path); }

// Sparse: it costs the disk nothing.
void Huge(const fs::path& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const bool sized = fd >= 0 && ftruncate(fd, 257LL * 1024 * 1024) == 0;
  if (fd >= 0) close(fd);
  if (!sized) Fail(path, "a large file");
}

// A regular file whose read fails: the reading process's own memory, at
// address 0, which nothing maps.
void ReadError(const fs::path& path) { fs::create_symlink("/proc/self/mem", path); }

}  // namespace

std::vector<OddFile> OddFiles() {
  return {
      {"a folder", Folder, "it is a folder"},
      {"a named pipe", Pipe, "it is a named pipe, not a regular file"},
      {"a socket", Socket, "it is a socket, not a regular file"},
      {"a link to /dev/zero", Device, "it is a device, not a regular file"},
      {"a file of 257 MiB", Huge, "it holds 269484032 bytes, more than the 256 MiB a file of the show may have"},
      {"a file whose read fails", ReadError, "Input/output error"},
  };
}

}  // namespace TestSupport
