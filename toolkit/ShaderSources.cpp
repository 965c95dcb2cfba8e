/*
 * Picks the GLSL text that every build of a program's stage gets, and keeps it in a process-wide
 * map keyed "program.stage". The text comes from a loose file if there is one, else from the
 * built-in table, and it stays there until Take replaces it or Reset clears it. Check builds a
 * throwaway program from those texts with one stage swapped in, turns the GL's log into file-named
 * lines, and deletes every GL object it made. Export writes the built-in table out, one file per
 * stage.
 */
#include "toolkit/ShaderSources.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/Files.h"
#include "platform/PartFile.h"
#include "toolkit/SharedData.h"

namespace Utils {

namespace {

// A function-local static, so the map exists on first use whatever order static objects start in.
std::map<std::string, std::string>& Taken() {
  static std::map<std::string, std::string> taken;
  return taken;
}

// For example, "tunnel" and "frag" give "tunnel.frag".
std::string Key(const std::string& program, const std::string& stage) { return program + "." + stage; }

// A linear scan of the built-in table; it returns null for a pair that is not registered.
const ShaderSources::Stage* Find(const std::string& program, const std::string& stage) {
  for (const auto& s : ShaderSources::BuiltIn())
    if (program == s.program && stage == s.stage) return &s;
  return nullptr;
}

// Mesa and others write "0:12(3): error: ..." (source string, line, column):
// the source string is always 0 here, so the file and line say it all.
std::string NameTheFile(const std::string& log, const std::string& file) {
  // Group 1 is the line and group 2 the column; only the line is kept. "0:12(3): error: x" with
  // file "shaders/tunnel.frag" becomes "shaders/tunnel.frag:12: error: x", and the whitespace
  // after the prefix goes with it.
  static const std::regex place(R"(^\s*\d+:(\d+)\((\d+)\):\s*)");
  std::istringstream lines(log);
  std::string line, out;
  while (std::getline(lines, line)) {
    // Empty lines are dropped, so a log's trailing newline adds no bare "file: " line.
    if (line.empty()) continue;
    std::smatch m;
    // Lines without the place prefix, such as many link messages, are kept whole after "file: ".
    if (std::regex_search(line, m, place))
      out += file + ":" + m[1].str() + ": " + line.substr(static_cast<std::size_t>(m.length(0))) + "\n";
    else
      out += file + ": " + line + "\n";
  }
  return out;
}

// A shader's or a program's info log, by the GL's pair of calls for it.
std::string InfoLog(GLuint object, void (*get)(GLuint, GLenum, GLint*),
                    void (*read)(GLuint, GLsizei, GLsizei*, GLchar*)) {
  GLint length = 0;
  get(object, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so data() points at writable storage even when the GL reports a length of
  // 0.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  read(object, length, nullptr, log.data());
  // c_str() cuts the string at the first NUL, which drops the terminator the GL wrote and any
  // unused bytes.
  return log.c_str();
}

}  // namespace

const std::vector<ShaderSources::Stage>& ShaderSources::BuiltIn() {
  using S = SharedData;
  // Built once. Its order is the order in which Check compiles a program's stages and Export
  // writes its files.
  static const std::vector<Stage> stages = {
      {"distort_whitenoise", "vert", GL_VERTEX_SHADER, S::distort_whitenoise_vert},
      {"distort_whitenoise", "frag", GL_FRAGMENT_SHADER, S::distort_whitenoise_frag},
      {"distort_horizontal", "vert", GL_VERTEX_SHADER, S::distort_horizontal_vert},
      {"distort_horizontal", "frag", GL_FRAGMENT_SHADER, S::distort_horizontal_frag},
      {"blink_screen", "vert", GL_VERTEX_SHADER, S::blink_screen_vert},
      {"blink_screen", "frag", GL_FRAGMENT_SHADER, S::blink_screen_frag},
      {"blink_screen_vertical", "vert", GL_VERTEX_SHADER, S::blink_screen_vertical_vert},
      {"blink_screen_vertical", "frag", GL_FRAGMENT_SHADER, S::blink_screen_vertical_frag},
      {"blink_screen_horizontal", "vert", GL_VERTEX_SHADER, S::blink_screen_horizontal_vert},
      {"blink_screen_horizontal", "frag", GL_FRAGMENT_SHADER, S::blink_screen_horizontal_frag},
      {"blink_screen_lit_cells", "vert", GL_VERTEX_SHADER, S::blink_screen_lit_cells_vert},
      {"blink_screen_lit_cells", "frag", GL_FRAGMENT_SHADER, S::blink_screen_lit_cells_frag},
      {"blink_screen_plain_cells", "vert", GL_VERTEX_SHADER, S::blink_screen_plain_cells_vert},
      {"blink_screen_plain_cells", "frag", GL_FRAGMENT_SHADER, S::blink_screen_plain_cells_frag},
      {"isosurface", "vert", GL_VERTEX_SHADER, S::isosurface_vert},
      {"isosurface", "geom", GL_GEOMETRY_SHADER, S::isosurface_geom},
      {"isosurface", "frag", GL_FRAGMENT_SHADER, S::isosurface_frag},
      {"tunnel", "vert", GL_VERTEX_SHADER, S::tunnel_vert},
      {"tunnel", "frag", GL_FRAGMENT_SHADER, S::tunnel_frag},
  };
  return stages;
}

std::string ShaderSources::FileOf(const std::string& program, const std::string& stage) {
  // A relative path, used both to read the loose file and to name it in logs.
  return "shaders/" + program + "." + stage;
}

std::string ShaderSources::Text(const std::string& program, const std::string& stage) {
  auto& taken = Taken();
  // A cached text wins, so a file edited on disk after the first call is not read again until
  // Reset or Take.
  if (auto it = taken.find(Key(program, stage)); it != taken.end()) return it->second;
  const Stage* built_in = Find(program, stage);
  // A pair that is neither built in nor on disk ends up as "", and that empty text is cached too.
  std::string text = built_in ? built_in->built_in : "";
  const Platform::FileContents file = Platform::ReadFile(FileOf(program, stage));
  // Only a read that succeeds replaces the built-in text; a missing or unreadable file silently
  // keeps it.
  if (file.Ok()) text = std::string(file.Text());
  taken[Key(program, stage)] = text;
  return text;
}

// Stores the text as given, without compiling it; Check is the way to test a text first.
void ShaderSources::Take(const std::string& program, const std::string& stage, std::string text) {
  Taken()[Key(program, stage)] = std::move(text);
}

void ShaderSources::Reset() { Taken().clear(); }

std::string ShaderSources::Check(const std::string& program, const std::string& stage, const std::string& text) {
  // Needs a current GL context.
  const GLuint id = glCreateProgram();
  std::vector<GLuint> shaders;
  std::string log;
  // Only this program's registered stages are built. If the stage is not among them (say "geom"
  // for "tunnel"), the given text is never compiled.
  for (const auto& s : BuiltIn()) {
    if (program != s.program) continue;
    const std::string source = stage == s.stage ? text : Text(program, s.stage);
    const GLuint shader = glCreateShader(s.type);
    const char* p = source.c_str();
    glShaderSource(shader, 1, &p, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // Every stage is compiled and attached even after one fails, so the log collects the errors of
    // all stages.
    if (!ok) log += NameTheFile(InfoLog(shader, glGetShaderiv, glGetShaderInfoLog), FileOf(program, s.stage));
    glAttachShader(id, shader);
    shaders.push_back(shader);
  }
  // An unknown program compiles nothing, so the log says so instead of coming back empty.
  if (shaders.empty()) log = FileOf(program, stage) + ": no built-in program of that name\n";
  // The program is linked only when every stage compiled. A link log has no stage of its own, so
  // it is named after the checked stage's file.
  if (log.empty()) {
    glLinkProgram(id);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) log = NameTheFile(InfoLog(id, glGetProgramiv, glGetProgramInfoLog), FileOf(program, stage));
  }
  // The shaders and the program are freed on every path, and nothing is cached: a passing text
  // takes effect only through a later Take.
  for (GLuint shader : shaders) glDeleteShader(shader);
  glDeleteProgram(id);
  return log;
}

std::string ShaderSources::Export(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Taking an error_code turns a failure into a message instead of an exception; a folder that
  // already exists is not an error.
  fs::create_directories(dir, ec);
  if (ec) return dir + ": cannot create the folder: " + ec.message();
  for (const auto& s : BuiltIn()) {
    // Export stops at the first file that fails; the files written before it stay.
    Platform::PartFile file((fs::path(dir) / (std::string(s.program) + "." + s.stage)).string());
    // The built-in text, not Text's, so taken edits and loose files are not what gets written.
    const std::string text = s.built_in;
    if (!file.Ok() || !file.Write(text.data(), text.size()) || !file.Commit(false))
      return file.Target() + ": cannot be written: " + file.Error();
  }
  // The empty string means every file was written.
  return "";
}

}  // namespace Utils
