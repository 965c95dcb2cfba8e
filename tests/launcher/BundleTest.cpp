// Small bundles made by the test build with the real packer and launcher around
// a stand-in module that prints what it was handed: the runtime's options from
// MONO_BUNDLED_OPTIONS, the arguments and carried files the module gets, and
// the failures that must stop everything before the module runs.
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/ShowRun.h"

namespace {

using TestSupport::RunProgram;
using TestSupport::ShowDir;

// What the stand-in module prints when it is handed the two carried files
// (one of them empty) and then run with no arguments.
const std::string files_line = "file tundrafox.exe ";
const std::string hello_line = "file data/hello.txt 21 \"hello, carried world\n\"\n";
const std::string empty_line = "file data/empty.txt 0 \"\"\n";

// --verbose and --list print one line per record: name, size, compressed size.
bool ListsRecords(const std::string& out) {
  return out.rfind("tundrafox.exe ", 0) == 0 && out.find("\ndata/hello.txt 21 ") != std::string::npos &&
         out.find("\ndata/empty.txt 0 ") != std::string::npos;
}

struct OptionCase {
  const char* what;
  std::optional<std::string> options;  // MONO_BUNDLED_OPTIONS; nullopt: not set
  std::vector<std::string> args;
  int status;
  bool lists;                     // the record lines come first
  std::optional<std::string> main_line;  // nullopt: the module must not run
  const char* verbose = "verbose 0\n";
};

TEST(Bundle, RuntimeOptionsComeFromTheEnvironmentAndTheRestGoesToMain) {
  ShowDir dir(false);
  const std::vector<OptionCase> cases = {
      {"options unset", std::nullopt, {"--capture", "frames"}, 3, false, "Main [--capture] [frames]\n"},
      {"no arguments", std::nullopt, {}, 3, false, "Main\n"},
      {"set but empty", "", {"a"}, 3, false, "Main [a]\n"},
      {"verbose", "--verbose", {"a", "b"}, 3, true, "Main [a] [b]\n", "verbose 1\n"},
      {"list: the records, then exit 0", "--list", {"a"}, 0, true, std::nullopt},
      {"two options", "--verbose --list", {}, 0, true, std::nullopt},
      {"two spaces: the empty option between asks for nothing", "--list  --verbose", {}, 0, true, std::nullopt},
      {"an option after the command line's first is the show's", std::nullopt, {"a", "--list"}, 3, false,
       "Main [a] [--list]\n"},
  };
  for (const OptionCase& c : cases) {
    std::vector<std::string> env;
    if (c.options) env.push_back("MONO_BUNDLED_OPTIONS=" + *c.options);
    const auto r = RunProgram(FIXTURE_BUNDLE_ECHO, dir, c.args, env);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(ListsRecords(r.out), c.lists) << c.what << "\n" << r.out;
    if (c.main_line) {
      // The carried files reach the module in record order before Main runs.
      const std::size_t files = r.out.find(files_line);
      ASSERT_NE(files, std::string::npos) << c.what << "\n" << r.out;
      const std::string tail = r.out.substr(r.out.find('\n', files) + 1);
      EXPECT_EQ(tail, hello_line + empty_line + c.verbose + *c.main_line) << c.what;
    } else {
      EXPECT_EQ(r.out.find("Main"), std::string::npos) << c.what << ": the module ran\n" << r.out;
    }
  }
}

TEST(Bundle, AnUnknownRuntimeOptionGetsOneLineAndStatusTwo) {
  ShowDir dir(false);
  const auto r = RunProgram(FIXTURE_BUNDLE_ECHO, dir, {}, {"MONO_BUNDLED_OPTIONS=--verbose --bogus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tundrafox: unknown runtime option \"--bogus\" (known: --verbose, --list)\n");
  EXPECT_EQ(r.out, "");
}

struct FailureCase {
  const char* what;
  const char* bundle;
  std::string out;
  std::string err;
};

TEST(Bundle, FailuresStopEverythingBeforeTheModuleRunsWithStatusOne) {
  ShowDir dir(false);
  const std::vector<FailureCase> cases = {
      {"inflates to fewer bytes than recorded", FIXTURE_BUNDLE_SHORT, "",
       "Error 4 decompresing data for data/hello.txt\n"},
      {"inflates to more bytes than recorded", FIXTURE_BUNDLE_LONG, "",
       "Error 4 decompresing data for data/hello.txt\n"},
      {"a damaged stream: zlib's code on standard output", FIXTURE_BUNDLE_CORRUPT, "-3\n",
       "Error 2 decompresing data for data/hello.txt\n"},
      {"a library the module needs is missing", FIXTURE_BUNDLE_NEEDY, "",
       "tundrafox: tundrafox.exe needs libkettle_vanished.so, which is not installed\n"},
      {"a compressed size past the carried data: nothing is read beyond it", FIXTURE_BUNDLE_BEYOND, "",
       "Error 5 decompresing data for data/hello.txt\n"},
      {"a size above the limit: refused before it is allocated", FIXTURE_BUNDLE_HUGE, "",
       "Error 6 decompresing data for data/hello.txt\n"},
  };
  for (const FailureCase& c : cases) {
    // --verbose would list the records once they are in: none of that may
    // come out when one of them fails.
    const auto r = RunProgram(c.bundle, dir, {"a"}, {"MONO_BUNDLED_OPTIONS=--verbose"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    if (c.bundle == std::string(FIXTURE_BUNDLE_NEEDY)) {
      EXPECT_TRUE(ListsRecords(r.out)) << c.what << "\n" << r.out;
      EXPECT_EQ(r.out.find("Main"), std::string::npos) << c.what << ": the module ran\n" << r.out;
    } else {
      EXPECT_EQ(r.out, c.out) << c.what;
    }
  }
}

struct ConfinedCase {
  const char* what;
  std::vector<std::string> refused;  // confined's options
  bool temp_folder_exists;
  int status;
  std::string err;
  std::string way = "";  // how --verbose says the module was loaded
};

// Sandboxes that refuse memfd_create or have no /proc: the module still
// loads, through an unlinked or a briefly named temporary file, and no file
// stays behind; when nothing works, one line says what was tried and why.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

TEST(Bundle, TheModuleLoadsWhereMemoryFilesOrProcAreMissingOrSaysWhatWasTried) {
  ShowDir dir(false);
  const std::string temp = (dir.Path() / "temp").string();
  const std::string named = "a file in " + temp + ", removed once loaded";
  const std::vector<ConfinedCase> cases = {
      {"nothing refused", {}, true, 3, "", "a memory file"},
      {"memfd_create refused: an unlinked file", {"--no-memfd"}, true, 3, "", "an unlinked file in " + temp},
      {"no /proc: a named file, removed at once", {"--no-proc"}, true, 3, "", named},
      {"neither memfd_create nor O_TMPFILE", {"--no-memfd", "--no-tmpfile"}, true, 3, "", named},
      {"memfd_create refused and no /proc", {"--no-memfd", "--no-proc"}, true, 3, "", named},
      {"everything refused", {"--no-memfd", "--no-tmpfile"}, false, 1,
       "tundrafox: tundrafox.exe cannot be put where the loader can open it; tried a memory file (memfd_create: "
       "Function not implemented); an unlinked file in " + temp + " (O_TMPFILE: Operation not supported); a file in " +
       temp + " (No such file or directory)\n"},
  };
  for (const ConfinedCase& c : cases) {
    // The sanitizers' runtime reads /proc itself (LeakSanitizer stops with a
    // fatal error without it): under them only the cases with /proc are run.
    if (sanitized && std::find(c.refused.begin(), c.refused.end(), "--no-proc") != c.refused.end()) continue;
    std::filesystem::remove_all(temp);
    if (c.temp_folder_exists) std::filesystem::create_directory(temp);
    std::vector<std::string> args = c.refused;
    args.insert(args.end(), {FIXTURE_BUNDLE_ECHO, "a"});
    const auto r = RunProgram(FIXTURE_CONFINED, dir, args, {"TMPDIR=" + temp, "MONO_BUNDLED_OPTIONS=--verbose"}, 60);
    if (r.status == 125) GTEST_SKIP() << "this machine cannot confine a program: " << r.err;
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out.find("Main [a]") != std::string::npos, c.status == 3) << c.what << "\n" << r.out;
    if (!c.way.empty()) {
      EXPECT_NE(r.out.find("\ntundrafox.exe: loaded through " + c.way + "\n"), std::string::npos) << c.what << "\n"
                                                                                                 << r.out;
    }
    if (c.temp_folder_exists) {
      EXPECT_TRUE(std::filesystem::is_empty(temp)) << c.what << ": a file was left in the temporary folder";
    }
  }
}

}  // namespace
