// make_meshes: writes the show's three meshes into the folder given as the
// only argument (the run tree's mesh/): the big giraffe, the small giraffe
// and the tunnel tube. Same bytes on every run.
#include <cstdio>
#include <string>

#include "content/meshes/Giraffe.h"
#include "content/meshes/ObjWriter.h"
#include "content/meshes/TunnelTube.h"

namespace {

// The loader keeps 16-bit offsets and indices: a mesh past them would load
// as garbage, so the build stops instead.
bool WithinLoaderLimits(const std::string& name, const Content::Mesh& mesh) {
  if (mesh.vertices.size() <= Content::max_positions) return true;
  std::fprintf(stderr, "make_meshes: %s has %zu positions; the loader holds at most %zu\n", name.c_str(),
               mesh.vertices.size(), Content::max_positions);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_meshes OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  struct Output {
    const char* name;
    Content::Mesh mesh;
    const char* about;
  };
  const Output outputs[] = {
      {"giraff.obj", Content::MakeBigGiraffe(), "the big giraffe: 8 units tall, turning about the y axis"},
      {"giraff_small.obj", Content::MakeSmallGiraffe(), "the small giraffe: 1 unit tall, standing on the origin"},
      {"sylinder3.obj", Content::MakeTunnelTube(), "the tunnel: an open tube from z = 0 to z = -18, seen from inside"},
  };
  for (const Output& o : outputs) {
    if (!WithinLoaderLimits(o.name, o.mesh)) return 1;
    const std::string path = folder + "/" + o.name;
    if (!Content::WriteObj(path, o.mesh, {std::string(o.name) + ": " + o.about, "made by make_meshes; edits are overwritten"})) {
      std::fprintf(stderr, "make_meshes: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu vertices, %zu faces\n", o.name, o.mesh.vertices.size(), o.mesh.indices.size() / o.mesh.corners);
  }
  return 0;
}
