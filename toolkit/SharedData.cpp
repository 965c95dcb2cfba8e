/*
 * Four name-keyed maps of shared pointers, filled through one add-once helper and read through one
 * lookup that returns null on a miss. Only shaders can be put under a key that is already in use.
 */
#include "toolkit/SharedData.h"

#include <stdexcept>

namespace Utils {

namespace {

template <typename T>
void AddOnce(std::map<std::string, std::shared_ptr<T>>& registry, const char* kind, const std::string& name,
             std::shared_ptr<T> value) {
  // The duplicate check comes first, so the existing entry is kept and the message names the kind,
  // e.g. texture "logo" is already registered.
  if (registry.count(name)) throw std::invalid_argument(std::string(kind) + " \"" + name + "\" is already registered");
  registry.emplace(name, std::move(value));
}

template <typename T>
std::shared_ptr<T> Find(const std::map<std::string, std::shared_ptr<T>>& registry, const std::string& name) {
  auto it = registry.find(name);
  // find rather than operator[], so a miss adds no empty entry; the caller gets a copy of the
  // shared_ptr and shares ownership.
  return it == registry.end() ? nullptr : it->second;
}

}  // namespace

// Dropping the maps' references frees an object only if no one else holds it, and no GL object is
// deleted here.
void SharedData::Init() {
  SharedTextures.clear();
  SharedVBOs.clear();
  SharedFonts.clear();
  SharedShaders.clear();
}

void SharedData::AddTexture(const std::string& name, std::shared_ptr<Texture> tex) {
  AddOnce(SharedTextures, "texture", name, std::move(tex));
}
void SharedData::AddVBO(const std::string& name, std::shared_ptr<VBO::VertexBufferObject> vbo) {
  AddOnce(SharedVBOs, "vertex buffer", name, std::move(vbo));
}
void SharedData::AddFont(const std::string& name, std::shared_ptr<TexLib::TextureFont> font) {
  AddOnce(SharedFonts, "font", name, std::move(font));
}
void SharedData::AddShader(const std::string& name, std::shared_ptr<ShaderProgram> program) {
  AddOnce(SharedShaders, "shader", name, std::move(program));
}

void SharedData::ReplaceShader(const std::string& name, std::shared_ptr<ShaderProgram> program) {
  // operator[] also inserts a name that was never registered, and it skips AddOnce's duplicate
  // check.
  SharedShaders[name] = std::move(program);
}

std::shared_ptr<Texture> SharedData::GetTexture(const std::string& name) { return Find(SharedTextures, name); }
std::shared_ptr<VBO::VertexBufferObject> SharedData::GetVBO(const std::string& name) {
  return Find(SharedVBOs, name);
}
std::shared_ptr<TexLib::TextureFont> SharedData::GetFont(const std::string& name) { return Find(SharedFonts, name); }
std::shared_ptr<ShaderProgram> SharedData::GetShader(const std::string& name) { return Find(SharedShaders, name); }

}  // namespace Utils
