// The records the executable carries in its read-only data: the show's module
// first ("tundrafox.exe"), then every media file under its relative path, each
// compressed with zlib. The packer (launcher/packer) writes the list at build time.
#pragma once

#include <cstdint>

// One module or file once it is in memory, as the runtime keeps it.
struct MonoBundledAssembly {
  const char* name;           // "tundrafox.exe", "img/pebbo.png", ...
  const unsigned char* data;  // its bytes
  std::uint32_t size;         // their number
  // The shared libraries a module needs, null-ended (empty for media); the
  // runtime checks them before it loads the module.
  const char* const* needs;
};

// One carried record: assembly.data points at the zlib stream and
// assembly.size is the size it inflates to.
struct CompressedAssembly {
  MonoBundledAssembly assembly;
  std::int32_t compressed_size;
};

// The carried records in order, ended by a null pointer.
extern const CompressedAssembly* const compressed[];

// Where the carried zlib streams lie, one after the other: every record's
// stream must lie inside, or its declared sizes are not what was carried.
struct CarriedStreams {
  const unsigned char* begin;
  const unsigned char* end;
};
extern const CarriedStreams carried_streams;
