#include "launcher/Runtime.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// Loads the module's bytes through an anonymous memory file: nothing is
// written to disk, and the dynamic loader maps it like any shared object.
void* LoadFromMemory(const MonoBundledAssembly& module) {
  const int fd = memfd_create(module.name, MFD_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "tundrafox: %s: cannot make a memory file: %s\n", module.name, std::strerror(errno));
    return nullptr;
  }
  for (std::uint32_t done = 0; done < module.size;) {
    const ssize_t n = write(fd, module.data + done, module.size - done);
    if (n <= 0) {
      std::fprintf(stderr, "tundrafox: %s: cannot fill the memory file: %s\n", module.name, std::strerror(errno));
      close(fd);
      return nullptr;
    }
    done += static_cast<std::uint32_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) std::fprintf(stderr, "tundrafox: %s cannot be loaded: %s\n", module.name, dlerror());
  close(fd);  // the mapping keeps what it needs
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
  void* handle = LoadFromMemory(*module);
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
