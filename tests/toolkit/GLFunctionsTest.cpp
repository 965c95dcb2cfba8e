// The point-size limit read from the GL's point parameters.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/GLContext.h"
#include "toolkit/GLFunctions.h"

namespace {

using Utils::GLFunctions;

class GLFunctionsTest : public TestSupport::GLTest {};

TEST_F(GLFunctionsTest, ValidPointSizeLimitsToPointSizeMax) {
  // The GL's own maximum is saved, both to restore it later and to check the last case against.
  GLfloat saved_max = 0.0f;
  glGetFloatv(GL_POINT_SIZE_MAX, &saved_max);
  ASSERT_GT(saved_max, 1.0f);
  // The maximum is lowered to 8 so the clamp can be seen with small sizes.
  glPointParameterf(GL_POINT_SIZE_MAX, 8.0f);

  struct Case { GLfloat in, out; };
  // Sizes above 8 come back as 8. Sizes at or below 8 come back unchanged, including zero and
  // negatives, so there is no lower bound.
  for (Case c : {Case{20.0f, 8.0f}, {8.5f, 8.0f}, {8.0f, 8.0f}, {3.0f, 3.0f}, {0.0f, 0.0f}, {-2.0f, -2.0f}})
    EXPECT_EQ(GLFunctions::ValidPointSize(c.in), c.out) << "point size " << c.in;
  EXPECT_TRUE(std::isnan(GLFunctions::ValidPointSize(std::numeric_limits<GLfloat>::quiet_NaN())))
      << "an unordered size comes back unchanged";

  // Once the GL's maximum is restored, it becomes the limit for the huge size 1e9.
  glPointParameterf(GL_POINT_SIZE_MAX, saved_max);
  EXPECT_EQ(GLFunctions::ValidPointSize(1e9f), saved_max) << "the GL's own maximum";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
