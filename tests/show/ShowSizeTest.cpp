// --size: what it accepts, what it refuses (one line, status 2), and the GL's
// limits on the picture.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "show/Options.h"
#include "show/ShowSize.h"
#include "platform/Window.h"
#include "support/GLContext.h"
#include "support/Picture.h"
#include "support/ShowRun.h"

namespace {

using StarterKit::ParseOptions;
using StarterKit::ShowSize;

TEST(ShowSizeOption, TakesWidthByHeightOrNativeAndDefaultsTo720p) {
  // With no options the size is 1280 by 720 and not native.
  const ShowSize none = ParseOptions({}).size;
  EXPECT_EQ(none.width, 1280);
  EXPECT_EQ(none.height, 720);
  EXPECT_FALSE(none.native);
  struct Case {
    const char* text;
    int width, height;
    bool native;
  };
  // The smallest and largest accepted sizes are 16x9 and 16384x16384. native parses to the default
  // 1280x720 with the native flag set, not to a measured size.
  const Case cases[] = {{"1920x1080", 1920, 1080, false}, {"3840x2160", 3840, 2160, false},
                        {"16x9", 16, 9, false},           {"16384x16384", 16384, 16384, false},
                        {"2520x1080", 2520, 1080, false}, {"native", 1280, 720, true}};
  for (const Case& c : cases) {
    const ShowSize s = ParseOptions({"--size", c.text}).size;
    EXPECT_EQ(s.width, c.width) << c.text;
    EXPECT_EQ(s.height, c.height) << c.text;
    EXPECT_EQ(s.native, c.native) << c.text;
  }
}

TEST(ShowSizeOption, AMalformedSizeIsRefusedWithWhatIsExpected) {
  // Each text breaks one rule. 15x9 and 16x8 fall under the minimum and 16385 is over the maximum.
  // Signs, spaces, an exponent, a capital X or N, and a number too large for any integer are also
  // refused. Every case gets the same message, quoting the text.
  for (const char* text : {"", "1920", "1920x", "x1080", "1920X1080", "1920x1080x1", "0x0", "15x9", "16x8",
                           "16385x720", "1280x16385", "-1280x720", "+1280x720", "1280 x720", "1e3x720", "Native",
                           "99999999999999999999x720"}) {
    try {
      ParseOptions({"--size", text});
      ADD_FAILURE() << "\"" << text << "\" was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("--size expects WIDTHxHEIGHT (from 16x9 to 16384x16384) or native, not \"") + text + "\"");
    }
  }
  // A --size with no value must also throw; its message is not checked.
  EXPECT_THROW(ParseOptions({"--size"}), std::invalid_argument) << "no value";
}

// 4:2:0 colour has one sample per 2 x 2 pixels: a video needs even sides.
TEST(ShowSizeOption, AVideoOfAnOddSizeIsRefused) {
  // 1922x1080 has even sides and passes. The loop below gives --video first, so the check holds in
  // either order.
  EXPECT_NO_THROW(ParseOptions({"--size", "1922x1080", "--video", "a.mp4"}));
  for (const char* text : {"1921x1080", "1920x1081"}) {
    try {
      ParseOptions({"--video", "a.mp4", "--size", text});
      ADD_FAILURE() << text << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), std::string("--video needs an even width and height, not --size ") + text);
    }
  }
  // Only --video needs even sides; the same odd size is accepted for PNG capture.
  EXPECT_NO_THROW(ParseOptions({"--size", "1921x1081", "--capture", "frames"})) << "PNG files have no such limit";
}

TEST(ShowSizeOption, TheShowSaysOneLineAndEndsWithStatusTwo) {
  TestSupport::ShowDir dir;
  // The running show refuses a trailing p with the parser's message, given the program-name prefix
  // and kept to one line.
  auto r = TestSupport::RunShow(dir, {"--size", "1920x1080p", "--capture", "frames"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tundrafox: --size expects WIDTHxHEIGHT (from 16x9 to 16384x16384) or native, not \"1920x1080p\"\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "frames")) << "nothing made before the refusal";
}

// native: the display's size, whatever it is where the test runs.
TEST(ShowSizeOption, NativeCapturesAtTheDisplaysSize) {
  int w = 0, h = 0;
  // The test asks the display itself, and --until 0 keeps only update 0.
  Platform::Window::DisplaySize(w, h);
  TestSupport::ShowDir dir;
  auto r = TestSupport::RunShow(dir, {"--size", "native", "--capture", "frames", "--until", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const TestSupport::Picture frame = TestSupport::ReadPicture(dir.Path() / "frames" / "frame_000000.png");
  EXPECT_EQ(frame.width, w);
  EXPECT_EQ(frame.height, h);
}

class ShowSizeGL : public TestSupport::GLTest {};

TEST_F(ShowSizeGL, ASizeBeyondTheLargestTextureOrViewportIsRefused) {
  GLint texture = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  // The largest accepted size on each axis is the smaller of the texture limit and that axis's
  // viewport limit.
  const int most_w = std::min(texture, viewport[0]), most_h = std::min(texture, viewport[1]);
  EXPECT_NO_THROW(StarterKit::CheckSizeFitsGL(most_w, most_h));
  EXPECT_NO_THROW(StarterKit::CheckSizeFitsGL(1280, 720));
  // Every refusal names the same limit, whichever side is too large.
  const std::string limit = ": this OpenGL draws pictures of at most " + std::to_string(most_w) + "x" + std::to_string(most_h);
  struct Case {
    int w, h;
  };
  // One past the limit on the width, the height or both must throw SizeRefused, with the requested
  // size in the message.
  for (const Case& c : {Case{most_w + 1, 720}, Case{1280, most_h + 1}, Case{most_w + 1, most_h + 1}}) {
    try {
      StarterKit::CheckSizeFitsGL(c.w, c.h);
      ADD_FAILURE() << c.w << "x" << c.h << " was taken";
    } catch (const StarterKit::SizeRefused& e) {
      EXPECT_EQ(std::string(e.what()), "--size " + std::to_string(c.w) + "x" + std::to_string(c.h) + limit);
    }
  }
}

}  // namespace
