// Reading the OpenGL version and the 3.2 threshold.
#include <gtest/gtest.h>

#include "show/GLVersion.h"

namespace {

// Each case pins one rule: the minor is compared as a number, so "3.10" passes as minor 10; the
// text must open with the version, so "OpenGL ES 3.2" and "x3.3" fail; "3", "3." and ".2" fail for
// want of a major or a minor.
TEST(GLVersion, ThresholdIsThreePointTwo) {
  struct Case { const char* text; bool supported; };
  const Case cases[] = {
      {"3.1.0", false},
      {"3.1 Mesa 22.3.6", false},
      {"3.2.0", true},
      {"3.3 Mesa 22.3.6", true},
      {"4.0", true},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
      {"2.1 Mesa", false},
      {"10.0", true},
      {"3.10", true},
      {"", false},
      {"OpenGL ES 3.2", false},
      {"3", false},
      {"3.", false},
      {".2", false},
      {"x3.3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StarterKit::IsSupportedGLVersion(c.text), c.supported) << '"' << c.text << '"';
}

TEST(GLVersion, TakesTheLeadingMajorAndMinor) {
  // Only the first two numbers count: the release "0" and the vendor text after the space are
  // passed over.
  auto v = StarterKit::ParseGLVersion("4.6.0 NVIDIA 550.1");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->major, 4);
  EXPECT_EQ(v->minor, 6);
}

}  // namespace
