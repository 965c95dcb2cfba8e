/*
 * Starts the packed executable in three steps that Main runs in order. count_mono_options_args
 * reads MONO_BUNDLED_OPTIONS into mono_options. ComposeArguments places those options and
 * image_name into the runtime's argument vector. mono_mkbundle_init then checks, inflates and
 * registers every carried record before Runtime::RunMain looks the main module up by name. The
 * vector holds pointers into mono_options and argv, so the options must be read before it is
 * composed and must not be read again while it is in use.
 */
#include "launcher/Launcher.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/Runtime.h"
#include "platform/Files.h"

namespace Launcher {

// Null until the first read; after it, a null-ended array of heap strings owned here.
char** mono_options = nullptr;

namespace {

// Frees the options of an earlier read, so that reading them again leaks nothing.
void ForgetOptions() {
  if (!mono_options) return;
  for (char** option = mono_options; *option; ++option) delete[] *option;
  delete[] mono_options;
  mono_options = nullptr;
}

}  // namespace

int count_mono_options_args() {
  ForgetOptions();
  const char* e = std::getenv("MONO_BUNDLED_OPTIONS");
  if (!e) return 0;

  // One more option than spaces: "a  b" has two spaces and gives "a", "", "b".
  int n = 1;
  for (const char* p = e; *p; ++p)
    if (*p == ' ') ++n;
  // The extra slot holds the null end.
  mono_options = new char*[n + 1];

  int i = 0;
  const char* start = e;
  // Each space, or the final terminator, closes the option begun at start; the loop stops only
  // after the last one is copied.
  for (const char* p = e;; ++p) {
    if (*p == ' ' || *p == '\0') {
      const std::size_t length = static_cast<std::size_t>(p - start);
      char* option = new char[length + 1];
      std::memcpy(option, start, length);
      option[length] = '\0';
      mono_options[i++] = option;
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  mono_options[i] = nullptr;
  return n;
}

char** ComposeArguments(int argc, char** argv, int n, int& k) {
  // Room for argv[0], n options, image_name, argc - 1 arguments and the null: 1 + n + 1 + (argc -
  // 1) + 1 = argc + n + 2.
  char** vector = new char*[argc + n + 2];
  k = 0;
  vector[k++] = argv[0];
  for (int i = 0; i < n; ++i) vector[k++] = mono_options[i];
  // The runtime takes the first argument that is not an option as the module's name, so image_name
  // must sit between the options and the show's arguments.
  vector[k++] = const_cast<char*>(image_name);
  for (int i = 1; i < argc; ++i) vector[k++] = argv[i];
  vector[k] = nullptr;
  return vector;
}

int my_inflate(const unsigned char* compr, std::uint32_t compr_len, unsigned char* uncompr,
               std::uint32_t uncompr_len) {
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(compr);
  stream.avail_in = compr_len;
  if (inflateInit(&stream) != Z_OK) return 1;

  for (;;) {
    // The whole buffer each round: a stream longer than the record says
    // overwrites it from the start and still runs to its end, so its true
    // length is known (result 4) without writing past the buffer.
    stream.next_out = uncompr;
    stream.avail_out = uncompr_len;
    const int err = inflate(&stream, Z_NO_FLUSH);
    if (err == Z_STREAM_END) break;
    if (err != Z_OK) {
      std::printf("%d\n", err);
      inflateEnd(&stream);
      return 2;
    }
  }
  if (inflateEnd(&stream) != Z_OK) return 3;
  // total_out counts every byte inflated across all rounds, so a stream shorter or longer than
  // uncompr_len gives 4.
  return stream.total_out != uncompr_len ? 4 : 0;
}

int CheckDeclaredSizes(const CompressedAssembly& record, const CarriedStreams& streams) {
  // Compared as addresses of the one block, never added past its end.
  const auto begin = reinterpret_cast<std::uintptr_t>(streams.begin);
  const auto end = reinterpret_cast<std::uintptr_t>(streams.end);
  const auto data = reinterpret_cast<std::uintptr_t>(record.assembly.data);
  // The test is compressed_size > end - data, not data + compressed_size > end, so a huge size
  // cannot wrap the sum. A stream ending exactly at end passes.
  if (record.compressed_size < 0 || data < begin || data > end ||
      static_cast<std::uintptr_t>(record.compressed_size) > end - data)
    return 5;
  // This caps the buffer that is allocated from the declared size.
  if (record.assembly.size > Platform::max_file_size) return 6;
  return 0;
}

void mono_mkbundle_init(const CompressedAssembly* const* records, const CarriedStreams& streams) {
  int count = 0;
  while (records[count]) ++count;
  auto** bundled = new const MonoBundledAssembly*[count + 1];

  for (int i = 0; i < count; ++i) {
    const CompressedAssembly& record = *records[i];
    const std::uint32_t size = record.assembly.size;
    int result = CheckDeclaredSizes(record, streams);
    unsigned char* buffer = nullptr;
    // A record that fails the check is never allocated or inflated.
    if (result == 0) {
      buffer = new unsigned char[size];
      result = my_inflate(record.assembly.data, static_cast<std::uint32_t>(record.compressed_size), buffer, size);
    }
    if (result != 0) {
      std::fprintf(stderr, "Error %d decompresing data for %s\n", result, record.assembly.name);
      std::exit(1);
    }
    // The name and needs still point into the carried record; only the bytes are new.
    bundled[i] = new MonoBundledAssembly{record.assembly.name, buffer, size, record.assembly.needs};
  }
  bundled[count] = nullptr;
  // Runtime keeps both arrays, so bundled and its buffers must outlive the run.
  Runtime::RegisterBundledAssemblies(bundled, records);
}

int Main(int argc, char** argv, const CompressedAssembly* const* records, const CarriedStreams& streams) {
  const int n = count_mono_options_args();
  int k = 0;
  char** vector = ComposeArguments(argc, argv, n, k);
  // Registration must come before RunMain, which finds the module among the registered records.
  mono_mkbundle_init(records, streams);
  const int status = Runtime::RunMain(k, vector);
  // Only the array is freed; its strings belong to argv and mono_options.
  delete[] vector;
  return status;
}

}  // namespace Launcher
