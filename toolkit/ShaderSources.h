// The GLSL of every program the show builds, by the name it is known by
// ("blink_screen", "isosurface") and its stage ("vert", "frag", "geom"). A
// loose file shaders/NAME.STAGE, read like any other media file, replaces the
// built-in text; once a text is taken it stays the one every later build of
// that program gets, until a live edit hands in a new one that compiles.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace Utils {

class ShaderSources {
 public:
  struct Stage {
    const char* program;  // as registered, e.g. "blink_screen"
    const char* stage;    // "vert", "frag" or "geom"
    GLenum type;          // GL_VERTEX_SHADER, ...
    const char* built_in;
  };
  // Every stage of every built-in program.
  static const std::vector<Stage>& BuiltIn();

  // "shaders/NAME.STAGE".
  static std::string FileOf(const std::string& program, const std::string& stage);
  // The text a build of the program's stage gets: the one taken before, else
  // the loose file's, else the built-in.
  static std::string Text(const std::string& program, const std::string& stage);
  // From now on the program's stage is built from text.
  static void Take(const std::string& program, const std::string& stage, std::string text);
  // Forgets every text taken (tests start from the files again).
  static void Reset();

  // Compiles and links the program with text in place of the stage's (the
  // other stages as Text gives them). Empty when it links, else the GL's
  // log, each line led by the file it names ("shaders/NAME.frag:12: ...").
  static std::string Check(const std::string& program, const std::string& stage, const std::string& text);

  // Writes every built-in stage as DIR/NAME.STAGE (DIR is made if missing);
  // each file whole or not at all. Empty on success, else why it failed.
  static std::string Export(const std::string& dir);
};

}  // namespace Utils
