// Layout strings and the slot table they turn into: which attributes a
// vertex carries, their dimensions and where each sits within a vertex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GLContext.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"
#include "toolkit/vbo/VertexLayout.h"

namespace {

using VBO::VertexLayout;

// Dimensions of slots 0 .. n-1 (-1 for an empty slot).
std::vector<int> SlotDims(const VertexLayout& layout) {
  std::vector<int> dims;
  // The loop runs over every possible slot, including the empty end slot, so each expected table
  // below ends in -1.
  for (int i = 0; i < layout.GetNumPossibleAttribs(); ++i) dims.push_back(layout.GetDim(i));
  return dims;
}

// The parse cases build a VertexBufferObjectSep and need the GL fixture; the later tests construct
// VertexLayout directly.
class VertexLayoutParse : public TestSupport::GLTest {};

TEST_F(VertexLayoutParse, LayoutStringsGiveTheirSlotTablesOrNoLayout) {
  struct Case {
    std::string text;
    bool valid;
    std::vector<int> dims;  // position, normal, colour, texcoord, extras..., the empty end slot
  };
  // Slots follow the letter, not its position in the string: "T2V3N3" gives position 3, normal 3,
  // no colour (-1), texcoord 2 and then the empty end slot.
  const Case cases[] = {
      {"V3N3T2", true, {3, 3, -1, 2, -1}},
      {"v3n3t2", true, {3, 3, -1, 2, -1}},
      {"T2V3N3", true, {3, 3, -1, 2, -1}},
      {"V3N3T", true, {3, 3, -1, -1, -1}},  // the lone T at the end is ignored
      {"V3C4", true, {3, -1, 4, -1, -1}},
      {"V2V3", true, {3, -1, -1, -1, -1}},  // a repeat overrides
      {"V3A2A1", true, {3, -1, -1, -1, 2, 1, -1}},
      {"V3A0", true, {3, -1, -1, -1, 0, -1}},  // an extra gets its slot whatever its size
      {"V5", false, {}},
      {"X3", false, {}},
      {"V3Nx", false, {}},
      {"3V", false, {}},
      {"V3 N3", false, {}},
  };
  for (const Case& c : cases) {
    // Parse errors are reported on stderr during construction, so the capture wraps only the
    // constructor; valid cases must print nothing.
    testing::internal::CaptureStderr();
    VBO::VertexBufferObjectSep vbo(c.text, GL_STATIC_DRAW);
    const std::string err = testing::internal::GetCapturedStderr();
    // The layout text is kept even when it is rejected.
    EXPECT_EQ(vbo.LayoutType(), c.text);
    if (!c.valid) {
      EXPECT_EQ(vbo.Layout(), nullptr) << c.text << " should leave no layout";
      // The message quotes the offending text, so a search for that fragment also checks which
      // layout was reported.
      EXPECT_NE(err.find("vertex layout \"" + c.text + "\": expected pairs of a letter"), std::string::npos)
          << c.text << " should be reported, got: " << err;
    } else {
      ASSERT_NE(vbo.Layout(), nullptr) << c.text << " should parse";
      EXPECT_EQ(SlotDims(*vbo.Layout()), c.dims) << c.text;
      EXPECT_EQ(err, "") << c.text;
    }
    // Each case deletes its buffer before the next one is built.
    vbo.Delete();
  }
}

TEST(VertexLayout, OffsetsCountTheFilledSlotsBeforeAnAttribute) {
  // Arguments are position, normal, colour and texcoord dimensions; a 0 here leaves the slot
  // absent, so texcoord sits after 3 + 3 values, at 6, and the total is 8.
  const VertexLayout mesh(3, 3, 0, 2);
  EXPECT_EQ(mesh.GetOffset(VertexLayout::POSITION, 0), 0);
  EXPECT_EQ(mesh.GetOffset(VertexLayout::NORMAL, 0), 3);
  EXPECT_EQ(mesh.GetOffset(VertexLayout::TEXCOORD, 0), 6);
  EXPECT_EQ(mesh.GetSumDim(), 8);
  EXPECT_EQ(mesh.GetNumAttribs(), 3);

  // Four fixed slots, two extras and the end slot make 7 possible slots; extra 1 starts at 3 + 2 =
  // 5, and the sum is 3 + 2 + 1 = 6.
  const VertexLayout extras(3, 0, 0, 0, {2, 1});
  EXPECT_EQ(extras.GetNumPossibleAttribs(), 7);
  EXPECT_EQ(extras.GetNumAttribs(), 3);
  EXPECT_EQ(extras.GetOffset(VertexLayout::OTHER, 0), 3);
  EXPECT_EQ(extras.GetOffset(VertexLayout::OTHER, 1), 5);
  EXPECT_EQ(extras.GetDim(VertexLayout::OTHER, 1), 1);
  EXPECT_EQ(extras.GetSumDim(), 6);
  EXPECT_FALSE(extras.IsUsed(VertexLayout::OTHER, 2)) << "the last slot stays empty";
}

TEST(VertexLayout, AbsentAttributesAnswerMinusOneAndSlotsPastTheEndAreUnused) {
  const VertexLayout layout(3, 0, 4, 0);
  EXPECT_EQ(layout.GetDim(VertexLayout::NORMAL, 0), -1);
  EXPECT_EQ(layout.GetLocation(VertexLayout::TEXCOORD, 0), -1);
  EXPECT_EQ(layout.GetLocation(VertexLayout::COLOR, 0), 0) << "a filled slot starts at location 0";
  EXPECT_EQ(layout.GetDim(VertexLayout::OTHER, 3), -1);
  // Indices past the end, and negative ones, answer false or nullptr rather than failing.
  EXPECT_FALSE(layout.IsUsed(5));
  EXPECT_FALSE(layout.IsUsed(100));
  EXPECT_FALSE(layout.IsUsed(-1));
  EXPECT_EQ(layout.GetAttrib(100), nullptr);
  ASSERT_NE(layout.GetAttrib(VertexLayout::COLOR), nullptr);
  EXPECT_EQ(layout.GetAttrib(VertexLayout::COLOR)->Name(), "vColor");
}

TEST(VertexLayout, AttributesAreNamedForTheShaderAndExtrasShareOneName) {
  // The loop checks six slots and leaves out the empty end slot; both extras share the name vAttr.
  const VertexLayout layout(3, 3, 4, 2, {1, 2});
  const char* names[] = {"vPosition", "vNormal", "vColor", "vTexCoord", "vAttr", "vAttr"};
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(layout.GetAttrib(i), nullptr) << "slot " << i;
    EXPECT_EQ(layout.GetAttrib(i)->Name(), names[i]) << "slot " << i;
  }
}

}  // namespace
