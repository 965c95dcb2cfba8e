// Start-up of the single file: composes the runtime's argument vector, inflates
// the carried records into memory, registers them with the runtime and hands
// over to it.
#pragma once

#include <cstdint>

#include "launcher/Bundle.h"

namespace Launcher {

// The main module's name: the runtime loads the module registered under it.
inline constexpr const char* image_name = "tundrafox.exe";
// A configuration directory fixed when the executable is made. None is
// carried, so MONO_CFG_DIR and MONO_PATH are never read.
inline constexpr const char* config_dir = "";

// The runtime options taken from MONO_BUNDLED_OPTIONS, null-ended (empty
// when it is not set).
extern char** mono_options;

// Reads MONO_BUNDLED_OPTIONS into mono_options, split at every single space
// (0x20 only; no quoting): n spaces give n + 1 options, empty ones included.
// Returns the number of options. A second read frees the first one's options.
int count_mono_options_args();

// The runtime's vector: argv[0], the n options of mono_options, image_name,
// argv[1] .. argv[argc - 1], a null pointer. k = the entries before the null.
char** ComposeArguments(int argc, char** argv, int n, int& k);

// Inflates the zlib stream compr (compr_len bytes) into uncompr, which must
// come out exactly uncompr_len bytes long. 0: done; 1: the stream could not
// be initialised; 2: inflate failed (its code is printed on standard output);
// 3: the stream could not be ended; 4: the length differs from uncompr_len.
int my_inflate(const unsigned char* compr, std::uint32_t compr_len, unsigned char* uncompr,
               std::uint32_t uncompr_len);

// Checks a record's declared sizes before anything is allocated for it: 0
// when they hold; 5: its stream (data, compressed_size) does not lie inside
// the carried streams; 6: the size it declares is above the largest file the
// show reads (Platform::max_file_size).
int CheckDeclaredSizes(const CompressedAssembly& record, const CarriedStreams& streams);

// Checks and inflates every record and registers them with the runtime. A
// record that fails ends the process with status 1 and "Error <result>
// decompresing data for <name>" on standard error (the result of
// CheckDeclaredSizes, else of my_inflate). The inflated buffers live as long
// as the process.
void mono_mkbundle_init(const CompressedAssembly* const* records, const CarriedStreams& streams);

// The executable's whole start-up; returns the exit status.
int Main(int argc, char** argv, const CompressedAssembly* const* records, const CarriedStreams& streams);

}  // namespace Launcher
