#include "launcher/Runtime.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace Runtime {

namespace {

// What the show's module exports.
using MainEntry = int (*)(int argc, char** argv);
using RegisterFilesEntry = void (*)(const Platform::BundledFile* const* files, int verbose);

struct Registry {
  const MonoBundledAssembly* const* bundled = nullptr;
  const CompressedAssembly* const* carried = nullptr;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

const MonoBundledAssembly* Find(const char* name) {
  for (const MonoBundledAssembly* const* b = TheRegistry().bundled; b && *b; ++b)
    if (std::strcmp((*b)->name, name) == 0) return *b;
  return nullptr;
}

void ListRecords() {
  for (const CompressedAssembly* const* c = TheRegistry().carried; c && *c; ++c)
    std::printf("%s %u %d\n", (*c)->assembly.name, (*c)->assembly.size, (*c)->compressed_size);
  std::fflush(stdout);
}

// The dynamic loader's own message for a missing library names neither the
// module nor what to install; this one does, before anything is loaded.
bool LibrariesInstalled(const MonoBundledAssembly& module) {
  for (const char* const* library = module.needs; library && *library; ++library) {
    if (!dlopen(*library, RTLD_LAZY | RTLD_GLOBAL)) {
      std::fprintf(stderr, "tundrafox: %s needs %s, which is not installed\n", module.name, *library);
      return false;
    }
  }
  return true;
}

// Writes the whole module into fd; false (why set) when it does not go in.
bool Fill(int fd, const MonoBundledAssembly& module, std::string& why) {
  for (std::uint32_t done = 0; done < module.size;) {
    const ssize_t n = write(fd, module.data + done, module.size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = std::string("cannot be filled: ") + (n < 0 ? std::strerror(errno) : "nothing was written");
      return false;
    }
    done += static_cast<std::uint32_t>(n);
  }
  return true;
}

std::string TempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

// An unnamed file holding the module: a memory file, else (memfd_create
// refused, as some sandboxes do) an unlinked file in the temporary folder.
// -1 when neither can be made; tried then lists each attempt and its reason.
int UnnamedFile(const MonoBundledAssembly& module, std::vector<std::string>& tried, std::string& kind) {
  kind = "a memory file";
  int fd = memfd_create(module.name, MFD_CLOEXEC);
  if (fd < 0) {
    kind = "an unlinked file in " + TempFolder();
    tried.push_back(std::string("a memory file (memfd_create: ") + std::strerror(errno) + ")");
    // O_EXCL: the file can never be given a name.
    fd = open(TempFolder().c_str(), O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, 0700);
    if (fd < 0) {
      tried.push_back("an unlinked file in " + TempFolder() + " (O_TMPFILE: " + std::strerror(errno) + ")");
      return -1;
    }
  }
  std::string why;
  if (!Fill(fd, module, why)) {
    tried.push_back("an unnamed file (" + why + ")");
    close(fd);
    return -1;
  }
  return fd;
}

// Hands the file at path to the dynamic loader; says why when it refuses.
void* Open(const std::string& path, const MonoBundledAssembly& module) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) std::fprintf(stderr, "tundrafox: %s cannot be loaded: %s\n", module.name, dlerror());
  return handle;
}

// The module in a named file of the temporary folder, created exclusively
// and removed as soon as the loader has it: for a system without /proc,
// where an unnamed file has no path the loader could open. placed: the file
// was made (a null result is then the loader's refusal, already said).
void* LoadFromNamedFile(const MonoBundledAssembly& module, std::vector<std::string>& tried, bool& placed) {
  std::string path = TempFolder() + "/tundrafox-module-XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    tried.push_back("a file in " + TempFolder() + " (" + std::strerror(errno) + ")");
    return nullptr;
  }
  std::string why;
  placed = Fill(fd, module, why);
  if (!placed) tried.push_back("a file in " + TempFolder() + " (" + why + ")");
  void* handle = placed ? Open(path, module) : nullptr;
  unlink(path.c_str());
  close(fd);
  return handle;
}

// Loads the module's bytes without leaving a file behind: through an unnamed
// file the dynamic loader opens by its /proc/self/fd path, or, where that
// path does not exist, through a named file removed at once.
// verbose: says on standard output which way it went.
void* LoadFromMemory(const MonoBundledAssembly& module, bool verbose) {
  std::vector<std::string> tried;
  std::string kind;
  const int fd = UnnamedFile(module, tried, kind);
  if (fd >= 0) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (access(path.c_str(), R_OK) == 0) {
      if (verbose) std::printf("%s: loaded through %s\n", module.name, kind.c_str());
      void* handle = Open(path, module);
      close(fd);  // the mapping keeps what it needs
      return handle;
    }
    tried.push_back("an unnamed file, opened as " + path + " (" + std::strerror(errno) + ")");
    close(fd);
  }
  if (verbose) std::printf("%s: loaded through a file in %s, removed once loaded\n", module.name, TempFolder().c_str());
  bool placed = false;
  void* handle = LoadFromNamedFile(module, tried, placed);
  if (!placed) {
    std::string text;
    for (const std::string& attempt : tried) text += (text.empty() ? "" : "; ") + attempt;
    std::fprintf(stderr, "tundrafox: %s cannot be put where the loader can open it; tried %s\n", module.name,
                 text.c_str());
  }
  return handle;
}

// The registered records as the show's module reads files: by name, in memory.
const Platform::BundledFile* const* FilesForTheShow() {
  static std::vector<Platform::BundledFile> files;
  static std::vector<const Platform::BundledFile*> list;
  for (const MonoBundledAssembly* const* b = TheRegistry().bundled; b && *b; ++b)
    files.push_back({(*b)->name, (*b)->data, (*b)->size});
  for (const Platform::BundledFile& f : files) list.push_back(&f);
  list.push_back(nullptr);
  return list.data();
}

}  // namespace

void RegisterBundledAssemblies(const MonoBundledAssembly* const* bundled, const CompressedAssembly* const* carried) {
  TheRegistry() = {bundled, carried};
}

int RunMain(int argc, char** argv) {
  bool verbose = false, list = false;
  int i = 1;
  for (; i < argc; ++i) {
    const char* option = argv[i];
    // An empty option (MONO_BUNDLED_OPTIONS set but empty, or two spaces
    // in a row) asks for nothing; taking it for the module's name would
    // stop the show for a stray space.
    if (option[0] == '\0') continue;
    if (option[0] != '-') break;
    if (std::strcmp(option, "--verbose") == 0) {
      verbose = true;
    } else if (std::strcmp(option, "--list") == 0) {
      list = true;
    } else {
      std::fprintf(stderr, "tundrafox: unknown runtime option \"%s\" (known: --verbose, --list)\n", option);
      return 2;
    }
  }
  if (verbose || list) ListRecords();
  if (list) return 0;
  if (i == argc) {
    std::fprintf(stderr, "tundrafox: no module named to run\n");
    return 2;
  }

  const char* name = argv[i];
  const MonoBundledAssembly* module = Find(name);
  if (!module) {
    std::fprintf(stderr, "tundrafox: %s: no such module is carried\n", name);
    return 1;
  }
  if (!LibrariesInstalled(*module)) return 1;
  void* handle = LoadFromMemory(*module, verbose);
  if (!handle) return 1;
  auto main_entry = reinterpret_cast<MainEntry>(dlsym(handle, "Main"));
  if (!main_entry) {
    std::fprintf(stderr, "tundrafox: %s has no entry point Main\n", name);
    return 1;
  }
  if (auto register_files = reinterpret_cast<RegisterFilesEntry>(dlsym(handle, "RegisterBundledFiles")))
    register_files(FilesForTheShow(), verbose ? 1 : 0);
  // The module stays loaded: its objects are torn down as the process exits.
  return main_entry(argc - i - 1, argv + i + 1);
}

}  // namespace Runtime
