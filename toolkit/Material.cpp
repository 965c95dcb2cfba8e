/*
 * Builds fixed-function materials whose parts are each flagged on or off. The shorter constructors
 * delegate to the full one and then switch off the parts they lack. SetMaterial sends only the
 * parts that are on, for both faces.
 */
#include "toolkit/Material.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

namespace Utils {

Material::Material(const glm::vec4& ambient, const glm::vec4& diffuse, const glm::vec4& specular, float shininess)
    : m_ambient(ambient),
      use_ambient(true),
      m_diffuse(diffuse),
      use_diffuse(true),
      m_specular(specular),
      use_specular(true),
      shininess(shininess),
      use_shininess(true) {}

Material::Material(const glm::vec4& ambient, const glm::vec4& diffuse, const glm::vec4& specular)
    : Material(ambient, diffuse, specular, 0.0f) {
  // The delegated constructor set every flag true, so the unused parts are switched off
  // afterwards.
  use_shininess = false;
}

Material::Material(const glm::vec4& ambient, const glm::vec4& diffuse)
    : Material(ambient, diffuse, glm::vec4(0.0f), 0.0f) {
  use_specular = false;
  use_shininess = false;
}

void Material::SetMaterial() const {
  if (use_diffuse) glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, glm::value_ptr(m_diffuse));
  if (use_ambient) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, glm::value_ptr(m_ambient));
  if (use_shininess) glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
  if (use_specular) glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, glm::value_ptr(m_specular));
}

}  // namespace Utils
