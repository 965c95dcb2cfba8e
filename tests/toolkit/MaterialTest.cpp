// Materials change exactly the parts that are switched on, and light the
// picture as the fixed-function pipeline says.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "support/GLContext.h"
#include "toolkit/Material.h"

namespace {

using Utils::Material;

// Values written to both faces before each check, so a part the material leaves untouched still
// reads them back.
const glm::vec4 sentinel(0.11f, 0.22f, 0.33f, 0.44f);
constexpr float sentinel_shininess = 77.0f;

// Reads one face at a time: glGetMaterialfv takes GL_FRONT or GL_BACK, which is why the checks
// loop over both faces.
glm::vec4 MaterialColor(GLenum face, GLenum pname) {
  glm::vec4 v(0.0f);
  glGetMaterialfv(face, pname, glm::value_ptr(v));
  return v;
}

float MaterialShininess(GLenum face) {
  float v = 0.0f;
  glGetMaterialfv(face, GL_SHININESS, &v);
  return v;
}

class MaterialTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // Saves the lighting state and the enable flags, so the pop in TearDown undoes the materials,
    // lights and glEnable calls each test makes.
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT);
    SetSentinels();
  }
  void TearDown() override { glPopAttrib(); }
  static void SetSentinels() {
    for (GLenum pname : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR})
      glMaterialfv(GL_FRONT_AND_BACK, pname, glm::value_ptr(sentinel));
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, sentinel_shininess);
  }
};

TEST_F(MaterialTest, SetMaterialChangesOnlyThePartsThatAreOn) {
  const glm::vec4 ambient(0.1f, 0.2f, 0.3f, 1.0f), diffuse(0.4f, 0.5f, 0.6f, 0.7f), specular(0.8f, 0.9f, 1.0f, 1.0f);
  struct Case {
    const char* what;
    Material material;
    bool specular_set, shininess_set;
  };
  const Case cases[] = {
      {"ambient, diffuse", Material(ambient, diffuse), false, false},
      {"ambient, diffuse, specular", Material(ambient, diffuse, specular), true, false},
      {"all four", Material(ambient, diffuse, specular, 20.0f), true, true},
  };
  for (const Case& c : cases) {
    // Sentinels again, so a part set by the previous case cannot pass for one set by this case.
    SetSentinels();
    c.material.SetMaterial();
    for (GLenum face : {GL_FRONT, GL_BACK}) {
      EXPECT_EQ(MaterialColor(face, GL_AMBIENT), ambient) << c.what;
      EXPECT_EQ(MaterialColor(face, GL_DIFFUSE), diffuse) << c.what;
      EXPECT_EQ(MaterialColor(face, GL_SPECULAR), c.specular_set ? specular : sentinel) << c.what;
      EXPECT_EQ(MaterialShininess(face), c.shininess_set ? 20.0f : sentinel_shininess) << c.what;
    }
  }
  EXPECT_FALSE(Material(ambient, diffuse).UseSpecular());
  // A three-colour material reports shininess 0, while SetMaterial leaves the GL shininess as it
  // was.
  EXPECT_EQ(Material(ambient, diffuse, specular).Shininess(), 0.0f);
}

TEST_F(MaterialTest, SwitchedOffPartsAreLeftAlone) {
  Material m(glm::vec4(1.0f), glm::vec4(0.5f), glm::vec4(0.25f), 10.0f);
  // Ambient and diffuse are switched off after construction; the specular colour and shininess set
  // afterwards are the values that reach GL.
  m.SetUseDiffuse(false);
  m.SetUseAmbient(false);
  m.SetSpecular(glm::vec4(0.75f));
  m.SetShininess(3.0f);
  m.SetMaterial();
  EXPECT_EQ(MaterialColor(GL_FRONT, GL_DIFFUSE), sentinel);
  EXPECT_EQ(MaterialColor(GL_FRONT, GL_AMBIENT), sentinel);
  EXPECT_EQ(MaterialColor(GL_FRONT, GL_SPECULAR), glm::vec4(0.75f));
  EXPECT_EQ(MaterialShininess(GL_FRONT), 3.0f);
}

TEST_F(MaterialTest, LitQuadShowsAmbientPlusDiffuse) {
  // One white light shining straight at a quad that faces the viewer, no
  // global ambient: each colour component is ambient + diffuse.
  const glm::vec4 white(1.0f), black(0.0f, 0.0f, 0.0f, 1.0f), towards_viewer(0.0f, 0.0f, 1.0f, 0.0f);
  // Black global ambient removes the scene ambient term and the black specular light adds nothing,
  // leaving ambient + N.L * diffuse, with N.L = 1 for the directional light along the normal.
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, glm::value_ptr(black));
  glLightfv(GL_LIGHT0, GL_AMBIENT, glm::value_ptr(white));
  glLightfv(GL_LIGHT0, GL_DIFFUSE, glm::value_ptr(white));
  glLightfv(GL_LIGHT0, GL_SPECULAR, glm::value_ptr(black));
  glLightfv(GL_LIGHT0, GL_POSITION, glm::value_ptr(towards_viewer));
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);

  Material(glm::vec4(0.2f, 0.1f, 0.0f, 1.0f), glm::vec4(0.0f, 0.3f, 0.5f, 1.0f)).SetMaterial();
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glVertex2f(-0.5f, -0.5f);
  glVertex2f(0.5f, -0.5f);
  glVertex2f(0.5f, 0.5f);
  glVertex2f(-0.5f, 0.5f);
  glEnd();

  const auto p = ReadPixel(640, 360);
  // Expected: red 0.2 + 0 = 0.2 gives 51, green 0.1 + 0.3 = 0.4 gives 102, blue 0 + 0.5 = 0.5
  // gives 127.5, hence the tolerance of one.
  EXPECT_NEAR(p[0], 51, 1);
  EXPECT_NEAR(p[1], 102, 1);
  EXPECT_NEAR(p[2], 128, 1);
  EXPECT_EQ(ReadPixel(10, 10)[1], 0) << "outside the quad";
}

}  // namespace
