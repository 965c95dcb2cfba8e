// The runtime that runs the show's module: it finds modules and files among
// the records registered in memory, reads its own options, checks that the
// main module's libraries are installed, loads the module without writing it
// to a named file and calls its entry point.
#pragma once

#include "launcher/Bundle.h"

namespace Runtime {

// bundled: the records in memory, null-ended; carried: the same records as
// the executable carries them (same order), for --verbose and --list.
// Both must live as long as the process.
void RegisterBundledAssemblies(const MonoBundledAssembly* const* bundled, const CompressedAssembly* const* carried);

// argv: argv[0], the runtime's options, the main module's name, the show's
// arguments, a null pointer. Options (up to the first argument that is not
// one): --verbose (one line per registered record: name, size, compressed
// size; and per file the show opens, where it came from) and --list (those
// lines, then exit 0). Calls the module's Main with the arguments after its
// name and returns its status; 2 for an unknown option, 1 when the module
// cannot be loaded.
int RunMain(int argc, char** argv);

}  // namespace Runtime
