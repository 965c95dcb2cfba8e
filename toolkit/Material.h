// A fixed-function lighting material applied in one call. Lighting and the
// lights are the caller's; SetMaterial touches only the material.
#pragma once

#include <glm/glm.hpp>

namespace Utils {

class Material {
 public:
  // All four parts on.
  Material(const glm::vec4& ambient, const glm::vec4& diffuse, const glm::vec4& specular, float shininess);
  // Shininess off (and 0).
  Material(const glm::vec4& ambient, const glm::vec4& diffuse, const glm::vec4& specular);
  // Specular and shininess off.
  Material(const glm::vec4& ambient, const glm::vec4& diffuse);

  // For front and back faces, each part only if it is on: diffuse, ambient,
  // shininess, specular.
  void SetMaterial() const;

  const glm::vec4& Ambient() const { return m_ambient; }
  void SetAmbient(const glm::vec4& v) { m_ambient = v; }
  bool UseAmbient() const { return use_ambient; }
  void SetUseAmbient(bool on) { use_ambient = on; }
  const glm::vec4& Diffuse() const { return m_diffuse; }
  void SetDiffuse(const glm::vec4& v) { m_diffuse = v; }
  bool UseDiffuse() const { return use_diffuse; }
  void SetUseDiffuse(bool on) { use_diffuse = on; }
  const glm::vec4& Specular() const { return m_specular; }
  void SetSpecular(const glm::vec4& v) { m_specular = v; }
  bool UseSpecular() const { return use_specular; }
  void SetUseSpecular(bool on) { use_specular = on; }
  float Shininess() const { return shininess; }
  void SetShininess(float v) { shininess = v; }
  bool UseShininess() const { return use_shininess; }
  void SetUseShininess(bool on) { use_shininess = on; }

 private:
  glm::vec4 m_ambient{0.0f};
  bool use_ambient = false;
  glm::vec4 m_diffuse{0.0f};
  bool use_diffuse = false;
  glm::vec4 m_specular{0.0f};
  bool use_specular = false;
  float shininess = 0.0f;
  bool use_shininess = false;
};

}  // namespace Utils
