// The camera's view matrix and its moves, checked against the GL's model-view
// matrix and against where a point at the target lands on the screen.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "support/GLContext.h"
#include "toolkit/Camera.h"

namespace {

using Utils::Camera;

// glGetFloatv writes the 16 floats column by column, the same layout glm uses, so m[c][r] is
// column c, row r. The zero start makes a failed read show up as a mismatch.
glm::mat4 ModelView() {
  glm::mat4 m(0.0f);
  glGetFloatv(GL_MODELVIEW_MATRIX, glm::value_ptr(m));
  return m;
}

// Checks with a 1e-5 tolerance rather than exact equality, since the camera's arithmetic and the
// reference can round differently. Each failure names its column and row.
void ExpectNear(const glm::mat4& a, const glm::mat4& b, const char* what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << what << " column " << c << " row " << r;
}

// The look-at matrix written out: rows s, u, f, then the eye moved to the origin.
glm::mat4 LookAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up) {
  // f points from the target back to the eye, so the camera looks along -f. For the default camera
  // (eye (0, 0, 4), target at the origin), f = (0, 0, 1).
  const glm::vec3 f = glm::normalize(eye - target);
  // The side axis comes from up × f, so an up that is not perpendicular to f still gives a
  // perpendicular s. Up must not be parallel to f, or the cross product is zero.
  const glm::vec3 s = glm::normalize(glm::cross(up, f));
  // u is rebuilt from f and s, so the three axes are orthonormal. This is how the third case's
  // tilted up (1, 1, 0) gets squared up.
  const glm::vec3 u = glm::normalize(glm::cross(f, s));
  glm::mat4 m(1.0f);
  // Writing element i of each axis into column i puts s, u and f in rows 0 to 2, which is the
  // transpose of the camera's rotation.
  for (int i = 0; i < 3; ++i) {
    m[i][0] = s[i];
    m[i][1] = u[i];
    m[i][2] = f[i];
  }
  // Each axis is dotted with the eye and negated, so the eye maps to the origin. For the default
  // camera this gives (0, 0, -4), the translation the first test expects.
  m[3] = glm::vec4(-glm::dot(s, eye), -glm::dot(u, eye), -glm::dot(f, eye), 1.0f);
  return m;
}

// The fixture provides the GL context and the ReadPixel and ReadPixels helpers used below.
class CameraTest : public TestSupport::GLTest {};

TEST_F(CameraTest, DefaultCameraLooksFromFourUnitsInFront) {
  Camera c;
  EXPECT_EQ(c.GetPos(), glm::vec3(0.0f, 0.0f, 4.0f));
  EXPECT_EQ(c.GetTarget(), glm::vec3(0.0f));
  // If Shoot multiplied onto the current matrix, this leftover translation would show up in the
  // result.
  glTranslatef(7.0f, 7.0f, 7.0f);  // replaced, not multiplied
  c.Shoot();
  ExpectNear(ModelView(), glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -4.0f)), "default camera");
}

TEST_F(CameraTest, ShootLoadsTheLookAtMatrix) {
  struct Case { glm::vec3 eye, target, up; };
  const Case cases[] = {
      {{3.0f, 2.0f, 5.0f}, {1.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}},
      {{10.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
      {{0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}},  // up not perpendicular: it is squared up
  };
  for (const Case& k : cases) {
    // A temporary camera is enough, because Shoot's effect stays in the GL's model-view matrix,
    // which is read back afterwards.
    Camera(k.eye, k.target, k.up).Shoot();
    ExpectNear(ModelView(), LookAt(k.eye, k.target, k.up), "look-at");
  }
}

TEST_F(CameraTest, TargetLandsInTheMiddleOfThePictureAndUpPointsUp) {
  glMatrixMode(GL_PROJECTION);
  // The aspect ratio matches the 1280 x 720 picture read back below, so the middle of the picture
  // is pixel (640, 360).
  glLoadMatrixf(glm::value_ptr(glm::perspective(glm::radians(60.0f), 1280.0f / 720.0f, 0.1f, 100.0f)));
  glMatrixMode(GL_MODELVIEW);
  const glm::vec3 target(1.0f, -2.0f, 3.0f);
  Camera c(glm::vec3(4.0f, 1.0f, -5.0f), target, glm::vec3(0.0f, 1.0f, 0.0f));
  // Moving 2 units along (0, 0, -1) takes z from -5 to -7. The target stays where it is, so the
  // view direction turns to keep facing it.
  c.Move(glm::vec3(0.0f, 0.0f, -1.0f), 2.0f);
  EXPECT_EQ(c.GetPos(), glm::vec3(4.0f, 1.0f, -7.0f));
  EXPECT_EQ(c.GetTarget(), target) << "Move leaves the target";
  c.Shoot();

  // A 5-pixel point covers the centre pixel despite rounding. The size and colour are reset to the
  // GL's defaults after drawing.
  glPointSize(5.0f);
  glBegin(GL_POINTS);
  glColor3f(1.0f, 0.0f, 0.0f);
  glVertex3fv(glm::value_ptr(target));
  glColor3f(0.0f, 1.0f, 0.0f);
  glVertex3f(target.x, target.y + 1.0f, target.z);  // one unit up in the world
  glEnd();
  glPointSize(1.0f);
  glColor3f(1.0f, 1.0f, 1.0f);

  // Full red at the centre pixel shows that the target was projected onto the middle of the
  // picture.
  EXPECT_EQ(ReadPixel(640, 360)[0], 255) << "target at the centre";
  const auto pixels = ReadPixels();
  int green_x = -1, green_y = -1;
  // The scan goes four bytes per pixel, and i % 1280 and i / 1280 give x and y. The check y > 400
  // means rows are taken as counted upward from the bottom, with the centre row at 360.
  for (int i = 0; i < 1280 * 720; ++i)
    if (pixels[4 * i + 1] == 255) {
      green_x = i % 1280;
      green_y = i / 1280;
      break;
    }
  // The first green pixel found is the lower-left corner of the 5-pixel square, about two pixels
  // left of its centre, hence the tolerance of 3.
  EXPECT_NEAR(green_x, 640, 3) << "straight above the target";
  EXPECT_GT(green_y, 400) << "above, not below";
}

// A plain TEST with no GL context: only the position and target are checked.
TEST(Camera, RotateAroundCirclesTheVerticalAxisThroughTheOrigin) {
  Camera c;
  // With angle 0, the expected position (10, 2, 0) is radius 10 along x at height 2. It does not
  // depend on the target (5, 0, 5), which is simply stored.
  c.RotateAround(glm::vec3(5.0f, 0.0f, 5.0f), 2.0f, 10.0f, 0.0f);
  EXPECT_EQ(c.GetPos(), glm::vec3(10.0f, 2.0f, 0.0f));
  EXPECT_EQ(c.GetTarget(), glm::vec3(5.0f, 0.0f, 5.0f));

  const float angle = 2.0f;
  c.RotateAround(glm::vec3(0.0f, 1.0f, 0.0f), 10.0f, 10.0f, angle);
  // The expected x = 10·cos 2 ≈ -4.16 and z = 10·sin 2 ≈ 9.09 are computed in double and rounded
  // to float. Exact equality requires the camera to produce the same floats.
  EXPECT_EQ(c.GetPos().x, static_cast<float>(std::cos(static_cast<double>(angle))) * 10.0f);
  EXPECT_EQ(c.GetPos().y, 10.0f);
  EXPECT_EQ(c.GetPos().z, static_cast<float>(std::sin(static_cast<double>(angle))) * 10.0f);
}

}  // namespace
