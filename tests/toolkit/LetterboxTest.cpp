// The 16:9 picture in a window of any shape, and the black bars around it.
#include "toolkit/Letterbox.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "support/GLContext.h"
#include "toolkit/SharedData.h"

namespace {

using Utils::PictureIn;
using Utils::PictureRect;

// Cases are a window size and the expected x, y, width, height. 1000 x 1000 is bound by width:
// 562.5 rows round to 563, and of the 437 rows left 218 lie below. 2520 x 1080 is bound by height,
// so 1920 columns leave 300 on each side.
TEST(Letterbox, ThePictureIsTheLargest16By9RectangleCentred) {
  struct Case {
    int w, h;
    PictureRect picture;
  };
  const Case cases[] = {
      {1280, 720, {0, 0, 1280, 720}},        {1920, 1080, {0, 0, 1920, 1080}},
      {3840, 2160, {0, 0, 3840, 2160}},      {2520, 1080, {300, 0, 1920, 1080}},  // 21:9: pillarbox
      {1440, 1080, {0, 135, 1440, 810}},     {1280, 960, {0, 120, 1280, 720}},    // 4:3: letterbox
      {1000, 1000, {0, 218, 1000, 563}},     {16, 9, {0, 0, 16, 9}},              // rounded to the nearest row
      {1281, 720, {0, 0, 1280, 720}},        {0, 720, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureIn(c.w, c.h), c.picture) << c.w << " x " << c.h;
}

TEST(Letterbox, PixelsPer720FollowThePicturesRows) {
  // window_height is shared static state, so it is saved here and put back at the end for later
  // tests. Each scale is rows / 720, e.g. 576 / 720 = 0.8.
  const int saved = Utils::SharedData::window_height;
  for (auto [rows, scale] : {std::pair{720, 1.0f}, {1080, 1.5f}, {2160, 3.0f}, {576, 0.8f}}) {
    Utils::SharedData::window_height = rows;
    EXPECT_FLOAT_EQ(Utils::SharedData::PixelsPer720(), scale) << rows;
  }
  Utils::SharedData::window_height = saved;
}

class LetterboxGL : public TestSupport::GLTest {};

// The bars go black, the picture and the GL's clear colour and scissor stay.
TEST_F(LetterboxGL, ClearBarsBlackensOnlyWhatLiesOutsideThePicture) {
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // An odd scissor box, read back after ClearBars to show it was kept.
  glScissor(1, 2, 3, 4);
  const PictureRect picture{100, 50, 1000, 600};
  Utils::ClearBars(1280, 720, picture);
  // Pairs straddle each picture edge: columns 99/100 and 1099/1100 (100 + 1000), rows 49/50 and
  // 649/650 (50 + 600).
  for (auto [x, y, lit] : {std::tuple{99, 300, false}, {100, 300, true}, {1099, 300, true}, {1100, 300, false},
                           {500, 49, false}, {500, 50, true}, {500, 649, true}, {500, 650, false},
                           {0, 0, false}, {1279, 719, false}}) {
    const auto p = ReadPixel(x, y);
    EXPECT_EQ(p[0], lit ? 255 : 0) << x << ", " << y;
  }
  GLfloat clear[4] = {0, 0, 0, 0};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0], 1.0f) << "the clear colour is given back";
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  GLint box[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[2], 3);
  glClearColor(0, 0, 0, 0);
  // A picture that fills the window leaves everything.
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0, 0, 0, 0);
  // PictureIn gives the whole window here, so there are no bars and the white corner stays.
  Utils::ClearBars(1280, 720, PictureIn(1280, 720));
  EXPECT_EQ(ReadPixel(0, 0)[0], 255);
}

}  // namespace
