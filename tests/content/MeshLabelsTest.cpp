// The big giraffe's labels: the file reads in the label format, each line
// starts on the animal's skin and ends in the open, every cue of the scene
// has its texts (some deliberately blank), and every text stays inside the
// picture, below the caption, whichever way the giraffe has turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshTestFiles.h"
#include "toolkit/TextFile.h"

namespace {

std::string RunFile(const std::string& name) { return std::string(KETTLE_RUN_DIR) + "/" + name; }

bool Blank(const std::string& s) { return Utils::Trim(s).empty(); }

// Closest distance from p to triangle abc (Ericson, Real-Time Collision Detection 5.1.5).
float DistanceToTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return glm::length(p - a);
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return glm::length(p - b);
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return glm::length(p - (a + ab * (d1 / (d1 - d3))));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return glm::length(p - c);
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return glm::length(p - (a + ac * (d2 / (d2 - d6))));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return glm::length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
  const float denom = 1.0f / (va + vb + vc);
  return glm::length(p - (a + ab * (vb * denom) + ac * (vc * denom)));
}

float DistanceToMesh(glm::vec3 p, const MeshTest::ObjMesh& m) {
  float best = 1e9f;
  for (const auto& f : m.faces) best = std::min(best, DistanceToTriangle(p, m.Position(f[0]), m.Position(f[1]), m.Position(f[2])));
  return best;
}

class MeshLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> problems;
    labels = MeshTest::ReadLabels(RunFile("data/giraff_labels.txt"), problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    ASSERT_TRUE(problems.empty());
    ASSERT_FALSE(labels.empty());
  }
  std::vector<MeshTest::LabelLine> labels;
};

// The scene shows one more label every second beat (832 ms): enough labels
// to keep coming through the cues it plays, few enough to stay readable.
TEST_F(MeshLabels, FileHoldsADozenOrSoLabelsWithATextForEveryCueTheSceneUses) {
  EXPECT_GE(labels.size(), 10u);
  EXPECT_LE(labels.size(), 20u);
  int blanks = 0;
  for (const MeshTest::LabelLine& l : labels) {
    // Cue 0 names the parts, cue 1 flashes on the beat, cue 3 flickers.
    ASSERT_GE(l.texts.size(), 4u) << "line " << l.line;
    EXPECT_FALSE(Blank(l.texts[0])) << "line " << l.line << ": every label is shown when it first appears";
    for (const std::string& t : l.texts) {
      blanks += Blank(t);
      for (unsigned char ch : t)
        EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "line " << l.line << ": character " << int(ch) << " has no glyph";
    }
  }
  EXPECT_GE(blanks, 3) << "some labels should go quiet in some cues";
}

TEST_F(MeshLabels, EachLineStartsOnTheSkinAndEndsInTheOpen) {
  const MeshTest::ObjMesh mesh = MeshTest::ReadObj(RunFile("mesh/giraff.obj"));
  ASSERT_TRUE(mesh.problems.empty()) << mesh.problems.front();
  for (const MeshTest::LabelLine& l : labels) {
    EXPECT_LT(DistanceToMesh(l.start, mesh), 0.02f) << "line " << l.line << ": the start point is off the giraffe";
    EXPECT_GT(DistanceToMesh(l.stop, mesh), 0.5f) << "line " << l.line << ": the text end is buried in the giraffe";
  }
}

// The scene draws labels in the giraffe's turning frame: identity, then
// (0, 0, -5) and (0, -1, -9), the turn about y; each text is centred at
// (1 + m/80) x stop (m = its number of texts), scaled by 0.3 and turned back
// to face the viewer. Glyph quads are 1 x 1, 0.75 apart.
TEST_F(MeshLabels, TextsStayInsideThePictureAndBelowTheCaptionAtEveryTurn) {
  const float tan_half = std::tan(glm::radians(22.5f)), aspect = 1280.0f / 720.0f;
  const float caption_bottom = 0.85f;  // the caption's glyphs start 7.5 % below the top edge
  for (const MeshTest::LabelLine& l : labels) {
    size_t longest = 0;
    for (const std::string& t : l.texts) longest = std::max(longest, t.size());
    const glm::vec3 anchor = l.stop * (1.0f + static_cast<float>(l.texts.size()) / 80.0f);
    const float left = -0.375f * longest * 0.3f, right = (0.375f * longest + 0.25f) * 0.3f;
    for (int degrees = 0; degrees < 360; degrees += 2) {
      const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(float(degrees)), glm::vec3(0, 1, 0));
      const glm::vec3 eye = glm::vec3(0, -1, -14) + glm::vec3(turn * glm::vec4(anchor, 1.0f));
      const float depth = -eye.z;
      const float x0 = (eye.x + left) / (depth * tan_half * aspect), x1 = (eye.x + right) / (depth * tan_half * aspect);
      const float y0 = (eye.y - 0.15f) / (depth * tan_half), y1 = (eye.y + 0.15f) / (depth * tan_half);
      ASSERT_TRUE(x0 > -1.0f && x1 < 1.0f && y0 > -1.0f && y1 < caption_bottom)
          << "line " << l.line << " at " << degrees << " degrees: text spans x " << x0 << " .. " << x1 << ", y " << y0
          << " .. " << y1;
    }
  }
}

}  // namespace
