// The packer: compresses the show's module and media into the records the
// executable carries (launcher/Bundle.h).
//
//   kettle_packer OUT_DIR [--misstate-size NAME=DELTA] [--misstate-compressed NAME=DELTA] [--damage NAME]
//                 NAME=FILE...
//
// The first NAME=FILE is the main module. For every shared object among the
// files, the libraries it needs (its DT_NEEDED entries) are recorded with it.
// Writes OUT_DIR/records.cpp (the record list), OUT_DIR/streams.bin (the zlib
// streams one after the other) and OUT_DIR/streams.S (which places them in
// read-only data). --misstate-size, --misstate-compressed and --damage make
// broken records for the launcher's tests: a size or a compressed size off by
// DELTA, or a stream whose first block is of a kind that does not exist.
#include <elf.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One input file as it will be written. size is signed and wide so that a negative --misstate-size
// result can be caught before it is written as an unsigned number.
struct Record {
  std::string name;
  std::vector<unsigned char> stream;
  long long size = 0;
  std::vector<std::string> needs;
  // This is added only to the written compressed size; the stream keeps its real length.
  long long compressed_delta = 0;  // --misstate-compressed
};

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(path + ": read error");
  return bytes;
}

// Reads a T at offset from the file's bytes, checked against their length. The test is written as
// size - offset < sizeof(T), so offset + sizeof(T) cannot overflow. memcpy into a local allows any
// alignment.
template <typename T>
T At(const std::vector<unsigned char>& bytes, std::size_t offset, const std::string& path) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
    throw std::runtime_error(path + ": truncated shared object (offset " + std::to_string(offset) + ")");
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The DT_NEEDED entries of a shared object, in its order: found through the
// section headers (the dynamic section and its string table).
template <typename Ehdr, typename Shdr, typename Dyn>
std::vector<std::string> NeededLibraries(const std::vector<unsigned char>& elf, const std::string& path) {
  const auto header = At<Ehdr>(elf, 0, path);
  std::vector<std::string> needs;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    // Section i's header lies i * e_shentsize bytes after e_shoff. For example, e_shoff 4096 with
    // 64-byte entries puts section 3 at 4288.
    const auto section = At<Shdr>(elf, header.e_shoff + static_cast<std::size_t>(i) * header.e_shentsize, path);
    if (section.sh_type != SHT_DYNAMIC) continue;
    // For a dynamic section, sh_link indexes the section holding its string table.
    const auto strings =
        At<Shdr>(elf, header.e_shoff + static_cast<std::size_t>(section.sh_link) * header.e_shentsize, path);
    // Only whole entries are read; a tail shorter than one entry is skipped.
    for (std::size_t at = section.sh_offset; at + sizeof(Dyn) <= section.sh_offset + section.sh_size;
         at += sizeof(Dyn)) {
      const auto entry = At<Dyn>(elf, at, path);
      // DT_NULL ends the dynamic array, so whatever follows it is not read.
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag != DT_NEEDED) continue;
      // A DT_NEEDED entry's d_val is an offset into that string table.
      const std::size_t name_at = strings.sh_offset + entry.d_un.d_val;
      if (name_at >= elf.size()) throw std::runtime_error(path + ": a needed library's name lies outside the file");
      const char* name = reinterpret_cast<const char*>(elf.data() + name_at);
      // strnlen stops at the file's end, so a name without a terminator is cut there rather than
      // read past the buffer.
      needs.emplace_back(name, strnlen(name, elf.size() - name_at));
    }
  }
  return needs;
}

std::vector<std::string> NeededLibraries(const std::vector<unsigned char>& bytes, const std::string& path) {
  // Files without the ELF magic, such as media, get an empty list.
  if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return {};
  // Any class other than 64-bit is read with the 32-bit layouts.
  if (bytes[EI_CLASS] == ELFCLASS64) return NeededLibraries<Elf64_Ehdr, Elf64_Shdr, Elf64_Dyn>(bytes, path);
  return NeededLibraries<Elf32_Ehdr, Elf32_Shdr, Elf32_Dyn>(bytes, path);
}

std::vector<unsigned char> Compress(const std::vector<unsigned char>& bytes, const std::string& path) {
  // compressBound is the largest stream zlib can produce for this input, so compress2 has room.
  // length then holds the real size, which the resize keeps.
  uLongf length = compressBound(bytes.size());
  std::vector<unsigned char> stream(length);
  // compress2 writes a whole zlib stream, header and checksum included, which is what inflateInit
  // in the launcher reads.
  if (compress2(stream.data(), &length, bytes.data(), bytes.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::runtime_error(path + ": cannot be compressed");
  stream.resize(length);
  return stream;
}

// Escapes quotes and backslashes so that names and paths become valid literals for both C++ and
// the assembler: a"b becomes "a\"b".
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::pair<std::string, std::string> SplitAtEquals(const std::string& arg) {
  // Splits at the first '=', so "img/a.png=x=y.png" gives the name img/a.png and the value
  // x=y.png. An empty name is refused.
  const std::size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) throw std::runtime_error("expected NAME=VALUE, found \"" + arg + "\"");
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

void Write(const fs::path& dir, const std::vector<Record>& records) {
  fs::create_directories(dir);
  std::string streams;
  std::ostringstream cpp;
  cpp << "// Made by the packer: the records this executable carries.\n"
         "#include \"launcher/Bundle.h\"\n\n"
         "extern \"C\" const unsigned char kettle_carried_streams[];\n"
         "extern \"C\" const unsigned char kettle_carried_streams_end[];\n\n"
         "namespace {\n\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    cpp << "const char* const needs_" << i << "[] = {";
    for (const std::string& library : r.needs) cpp << Quoted(library) << ", ";
    cpp << "nullptr};\n";
    // The offset is streams.size() before this record's stream is appended, so each record points
    // at its own stream. With streams of 120 and 80 bytes, record_1 starts at
    // kettle_carried_streams + 120.
    cpp << "const CompressedAssembly record_" << i << " = {{" << Quoted(r.name) << ", kettle_carried_streams + "
        << streams.size() << ", " << r.size << "u, needs_" << i << "}, " << r.stream.size() + r.compressed_delta
        << "};\n";
    streams.append(r.stream.begin(), r.stream.end());
  }
  // The list ends with nullptr, the mark mono_mkbundle_init counts up to.
  cpp << "\n}  // namespace\n\nconst CompressedAssembly* const compressed[] = {\n";
  for (std::size_t i = 0; i < records.size(); ++i) cpp << "    &record_" << i << ",\n";
  cpp << "    nullptr};\n\n"
         "const CarriedStreams carried_streams = {kettle_carried_streams, kettle_carried_streams_end};\n";

  // The path is absolute so that .incbin finds the file whatever directory the assembler runs in.
  const fs::path bin = fs::absolute(dir / "streams.bin");
  WriteFile(bin, streams);
  WriteFile(dir / "records.cpp", cpp.str());
  // The streams land in read-only data under a hidden start symbol. The end label after them gives
  // the bound that CheckDeclaredSizes checks against. The GNU-stack note keeps the stack
  // non-executable.
  WriteFile(dir / "streams.S",
            "// Made by the packer: the zlib streams of the carried records.\n"
            "  .section .rodata\n"
            "  .balign 16\n"
            "  .globl kettle_carried_streams\n"
            "  .hidden kettle_carried_streams\n"
            "  .type kettle_carried_streams, @object\n"
            "kettle_carried_streams:\n"
            "  .incbin " + Quoted(bin.string()) + "\n"
            "  .size kettle_carried_streams, . - kettle_carried_streams\n"
            "  .globl kettle_carried_streams_end\n"
            "  .hidden kettle_carried_streams_end\n"
            "kettle_carried_streams_end:\n"
            "  .section .note.GNU-stack,\"\",@progbits\n");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 3) throw std::runtime_error("usage: kettle_packer OUT_DIR [--misstate-size NAME=DELTA] "
                                           "[--misstate-compressed NAME=DELTA] [--damage NAME] NAME=FILE...");
    std::map<std::string, long long> misstated, misstated_compressed;
    std::set<std::string> damaged;
    std::vector<Record> records;
    // argv[1] is OUT_DIR. Options and NAME=FILE pairs follow in any order, and the first NAME=FILE
    // becomes record_0, the main module.
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      // This is checked before argv[++i], so an option given last never reads the null argv[argc].
      if ((arg == "--misstate-size" || arg == "--misstate-compressed" || arg == "--damage") && i + 1 == argc)
        throw std::runtime_error(arg + " needs a value");
      if (arg == "--misstate-size" || arg == "--misstate-compressed") {
        auto [name, delta] = SplitAtEquals(argv[++i]);
        (arg == "--misstate-size" ? misstated : misstated_compressed)[name] = std::stoll(delta);
      } else if (arg == "--damage") {
        damaged.insert(argv[++i]);
      } else {
        auto [name, path] = SplitAtEquals(arg);
        const std::vector<unsigned char> bytes = ReadBytes(path);
        records.push_back({name, Compress(bytes, path), static_cast<long long>(bytes.size()),
                           NeededLibraries(bytes, path)});
      }
    }
    // Options are applied only after every file is read, so they may come before or after the
    // NAME=FILE they name.
    for (Record& r : records) {
      if (auto it = misstated.find(r.name); it != misstated.end()) {
        r.size += it->second;
        // For example, size 100 with delta -200 gives -100 and is refused.
        if (r.size < 0 || r.size > UINT32_MAX) throw std::runtime_error(r.name + ": misstated size out of range");
        misstated.erase(it);
      }
      if (auto it = misstated_compressed.find(r.name); it != misstated_compressed.end()) {
        r.compressed_delta = it->second;
        misstated_compressed.erase(it);
      }
      // Byte 2 is the first byte after the two-byte zlib header. Its bits 1 and 2 hold the first
      // deflate block's type, and setting both makes that type 3. at() throws if the stream is
      // shorter than three bytes.
      if (damaged.erase(r.name)) r.stream.at(2) |= 0x06;  // block type 3 does not exist
      // The inflated size is carried in a 32-bit field.
      if (r.size > UINT32_MAX) throw std::runtime_error(r.name + ": larger than 4 GiB");
    }
    // Each misstated name is erased when it matches, so any name left over names no record.
    for (const auto* left : {&misstated, &misstated_compressed})
      if (!left->empty()) throw std::runtime_error(left->begin()->first + ": no such record to misstate");
    if (!damaged.empty()) throw std::runtime_error(*damaged.begin() + ": no such record to damage");
    // Nothing is written until every check has passed.
    Write(argv[1], records);
  } catch (const std::exception& e) {
    // Every failure ends with one line on standard error and status 1.
    std::fprintf(stderr, "kettle_packer: %s\n", e.what());
    return 1;
  }
  return 0;
}
