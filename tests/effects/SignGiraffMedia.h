// Stand-in media for the sign holder and giraffe tests: a scratch working
// directory laid out like the show's (img, mesh, data) that the test runs in,
// plain-coloured pictures, and the registry entries these actors read.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/TextureProbe.h"

namespace TestSupport {

// A scratch folder with img/, mesh/ and data/ that is the working directory
// for the object's life.
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  // Writes the file (relative to the folder) with the given text.
  void Write(const std::string& name, const std::string& text) const;
  // A width x height picture of one colour.
  void Picture(const std::string& name, int width, int height, Rgba colour) const;

 private:
  ScratchDir dir;
  std::filesystem::path previous;
};

// The registry as the window fills it for these actors: fonts "impact" and
// "verdana" from a 256 x 256 font sheet whose every cell is opaque white (a
// glyph is a solid block), and the programs "distort_whitenoise",
// "blink_screen" and its two-pass pair built from the built-in sources. Released with the object.
class StandInRegistry {
 public:
  explicit StandInRegistry(const WorkDir& dir);
  ~StandInRegistry();
  StandInRegistry(const StandInRegistry&) = delete;
  StandInRegistry& operator=(const StandInRegistry&) = delete;

 private:
  GLuint font_texture = 0;
};

}  // namespace TestSupport
