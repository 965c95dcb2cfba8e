// The meshes drawn on real GL the way their scenes draw them: the big giraffe
// through the labelled-giraffe scene's lens at every angle of its turn, the
// small giraffes as a herd and a ring, the tunnel from inside. Each test also
// leaves a picture in mesh_preview/ (beside the test's working directory) for
// a person to judge.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "content/MeshTestFiles.h"
#include "effects/Giraff.h"
#include "platform/ImageFile.h"
#include "support/GLContext.h"

namespace {

constexpr int screen_width = 1280;
constexpr int screen_height = 720;

std::string RunFile(const std::string& name) { return std::string(KETTLE_RUN_DIR) + "/" + name; }

std::filesystem::path PreviewFolder() {
  std::filesystem::path p = std::filesystem::current_path() / "mesh_preview";
  std::filesystem::create_directories(p);
  return p;
}

// The show's window projection: 45 degrees vertical, near 1, far 30.
void LoadShowProjection() {
  glMatrixMode(GL_PROJECTION);
  glm::mat4 p = glm::perspective(glm::radians(45.0f), float(screen_width) / screen_height, 1.0f, 30.0f);
  glLoadMatrixf(glm::value_ptr(p));
  glMatrixMode(GL_MODELVIEW);
}

// A texture from an image of the run tree; when that image has not been made
// (another tool makes it), a stand-in of brown cells on cream, so the preview
// still shows how the skin wraps.
GLuint LoadTexture(const std::string& name) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (SDL_Surface* img = IMG_Load(RunFile(name).c_str())) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(img);
    w = conv->w;
    h = conv->h;
    for (int y = 0; y < h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch;
      rgba.insert(rgba.end(), row, row + w * 4);
    }
    SDL_FreeSurface(conv);
  } else {
    w = h = 256;
    const glm::vec2 seeds[] = {{30, 40}, {110, 20}, {200, 60}, {60, 130}, {150, 110}, {230, 170},
                               {20, 220}, {100, 200}, {180, 230}, {250, 100}};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float best = 1e9f, second = 1e9f;
        for (glm::vec2 s : seeds)
          for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
              float d = glm::length(glm::vec2(x, y) - s - glm::vec2(ox * w, oy * h));
              if (d < best) second = best, best = d;
              else if (d < second) second = d;
            }
        const bool line = second - best < 12.0f;
        rgba.insert(rgba.end(), {std::uint8_t(line ? 240 : 150), std::uint8_t(line ? 228 : 85),
                                 std::uint8_t(line ? 200 : 30), 255});
      }
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return tex;
}

// Corner arrays of a mesh, ready for glDrawArrays.
struct DrawArrays {
  std::vector<float> pos, normal, uv, colour;
  GLenum mode = GL_TRIANGLES;
  GLsizei count = 0;
};

DrawArrays Arrays(const MeshTest::ObjMesh& m) {
  DrawArrays a;
  a.mode = !m.faces.empty() && m.faces[0].size() == 4 ? GL_QUADS : GL_TRIANGLES;
  for (const auto& f : m.faces)
    for (const MeshTest::Corner& c : f) {
      glm::vec3 p = m.Position(c), n = m.Normal(c);
      glm::vec2 t = m.TexCoord(c);
      a.pos.insert(a.pos.end(), {p.x, p.y, p.z});
      a.normal.insert(a.normal.end(), {n.x, n.y, n.z});
      a.uv.insert(a.uv.end(), {t.x, t.y});
      ++a.count;
    }
  return a;
}

void Draw(const DrawArrays& a) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, a.pos.data());
  glNormalPointer(GL_FLOAT, 0, a.normal.data());
  glTexCoordPointer(2, GL_FLOAT, 0, a.uv.data());
  if (!a.colour.empty()) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, a.colour.data());
  }
  glDrawArrays(a.mode, 0, a.count);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

// The giraffe scenes' lighting, taken from the giraffe: white directional
// lights from upper right front, lit on both sides, the skin modulated by it.
void LightLikeTheScenes() {
  Effects::Giraff::SetLights();
  Effects::Giraff::SkinMaterial().SetMaterial();
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT2);
  glEnable(GL_LIGHT3);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glShadeModel(GL_SMOOTH);
}

void Unlight() {
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT2);
  glDisable(GL_LIGHT3);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Pixels bottom row first -> a picture top row first, shrunk by `shrink`.
std::vector<std::uint8_t> TopDown(const std::vector<std::uint8_t>& px, int shrink) {
  const int w = screen_width / shrink, h = screen_height / shrink;
  std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < shrink; ++dy)
          for (int dx = 0; dx < shrink; ++dx)
            sum += px[((screen_height - 1 - (y * shrink + dy)) * screen_width + x * shrink + dx) * 4 + c];
        out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(c == 3 ? 255 : sum / (shrink * shrink));
      }
  return out;
}

// Lays pictures of one size into a sheet `columns` wide.
struct Sheet {
  int tile_w, tile_h, columns, rows;
  std::vector<std::uint8_t> rgba;
  Sheet(int tw, int th, int cols, int rws)
      : tile_w(tw), tile_h(th), columns(cols), rows(rws), rgba(static_cast<size_t>(tw) * cols * th * rws * 4, 0) {}
  void Put(int index, const std::vector<std::uint8_t>& tile) {
    const int ox = (index % columns) * tile_w, oy = (index / columns) * tile_h;
    for (int y = 0; y < tile_h; ++y)
      std::copy_n(&tile[static_cast<size_t>(y) * tile_w * 4], tile_w * 4,
                  &rgba[(static_cast<size_t>(oy + y) * tile_w * columns + ox) * 4]);
  }
  bool Save(const std::string& name) const {
    return Platform::SavePng((PreviewFolder() / name).string(), tile_w * columns, tile_h * rows, rgba);
  }
};

// Where something was drawn: the bounding box of pixels with alpha.
struct Coverage {
  int left = screen_width, right = -1, bottom = screen_height, top = -1;
  long pixels = 0;
};

Coverage Covered(const std::vector<std::uint8_t>& px) {
  Coverage c;
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x)
      if (px[(static_cast<size_t>(y) * screen_width + x) * 4 + 3] > 0) {
        c.left = std::min(c.left, x), c.right = std::max(c.right, x);
        c.bottom = std::min(c.bottom, y), c.top = std::max(c.top, y);
        ++c.pixels;
      }
  return c;
}

// The labels as the scene places them, for the preview: each line, and a
// grey box where its longest text will hang (the fonts are drawn elsewhere).
// Call with the giraffe's frame on the matrix.
void DrawLabelMarks(const std::vector<MeshTest::LabelLine>& labels, float angle) {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const MeshTest::LabelLine& l : labels) {
    size_t longest = 0;
    for (const std::string& t : l.texts) longest = std::max(longest, t.size());
    glColor4f(0.9f, 0.9f, 0.9f, 1.0f);
    glBegin(GL_LINES);
    glVertex3fv(glm::value_ptr(l.start));
    glVertex3fv(glm::value_ptr(l.stop));
    glEnd();
    glPushMatrix();
    const glm::vec3 anchor = l.stop * (1.0f + static_cast<float>(l.texts.size()) / 80.0f);
    glTranslatef(anchor.x, anchor.y, anchor.z);
    glScalef(0.3f, 0.3f, 0.3f);
    glRotatef(-angle, 0, 1, 0);
    const float half = 0.375f * longest;
    glColor4f(0.97f, 0.93f, 0.72f, 0.5f);
    glBegin(GL_QUADS);
    glVertex2f(-half, -0.5f), glVertex2f(half + 0.25f, -0.5f), glVertex2f(half + 0.25f, 0.5f), glVertex2f(-half, 0.5f);
    glEnd();
    glPopMatrix();
  }
  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

class MeshRender : public TestSupport::GLTest {};

// The labelled-giraffe scene: the window's identity view, then (0, 0, -5),
// then (0, -1, -9) and the model's turn about y.
TEST_F(MeshRender, BigGiraffeStaysInsideTheFrameAndUnderTheCaptionAtEveryAngle) {
  const MeshTest::ObjMesh mesh = MeshTest::ReadObj(RunFile("mesh/giraff.obj"));
  ASSERT_TRUE(mesh.problems.empty()) << mesh.problems.front();
  const DrawArrays arrays = Arrays(mesh);
  std::vector<std::string> problems;
  const std::vector<MeshTest::LabelLine> labels = MeshTest::ReadLabels(RunFile("data/giraff_labels.txt"), problems);
  const GLuint skin = LoadTexture("img/giraffpels.png");
  // The caption's glyphs sit between 92.5 % and 97.5 % of the height.
  const int caption_bottom = static_cast<int>(screen_height * 0.925);

  Sheet sheet(screen_width / 4, screen_height / 4, 4, 3);
  for (int step = 0; step < 12; ++step) {
    const float angle = step * 30.0f;
    LoadShowProjection();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    LightLikeTheScenes();
    glTranslatef(0, 0, -5);
    glTranslatef(0, -1, -9);
    glRotatef(angle, 0, 1, 0);
    glBindTexture(GL_TEXTURE_2D, skin);
    Draw(arrays);
    Unlight();

    const std::vector<std::uint8_t> px = ReadPixels();
    DrawLabelMarks(labels, angle);
    sheet.Put(step, TopDown(ReadPixels(), 4));
    if (step == 2 || step == 5) {  // three-quarter views as the audience sees them
      EXPECT_TRUE(Platform::SavePng((PreviewFolder() / ("giraff_" + std::to_string(step * 30) + ".png")).string(),
                                    screen_width, screen_height, TopDown(ReadPixels(), 1)));
    }
    const Coverage c = Covered(px);
    EXPECT_GT(c.left, 0) << "at " << angle << " degrees the giraffe touches the left edge";
    EXPECT_LT(c.right, screen_width - 1) << "at " << angle << " degrees it touches the right edge";
    EXPECT_GT(c.bottom, 0) << "at " << angle << " degrees its hooves leave the frame";
    EXPECT_LT(c.top, caption_bottom) << "at " << angle << " degrees it reaches into the caption";
    EXPECT_GT(c.top - c.bottom, screen_height * 0.6) << "at " << angle << " degrees it is too small for the hero shot";
  }
  glDeleteTextures(1, &skin);
  EXPECT_TRUE(sheet.Save("giraff_turning.png"));
}

// The small giraffe in its three scenes: the box room's ring inside the box
// and widened above it (camera on its circle at the start angle 2.09 rad),
// and the supernova's herd two seconds after it set off towards the camera.
TEST_F(MeshRender, SmallGiraffesAsRingAndHerdStayInThePicture) {
  const MeshTest::ObjMesh mesh = MeshTest::ReadObj(RunFile("mesh/giraff_small.obj"));
  ASSERT_TRUE(mesh.problems.empty()) << mesh.problems.front();
  const DrawArrays arrays = Arrays(mesh);
  const GLuint skin = LoadTexture("img/giraffpels.png");
  const glm::vec3 floor_centre(0.0822f, -0.0765f, -0.0609f);
  Sheet sheet(screen_width / 2, screen_height / 2, 3, 1);

  struct RingState { const char* what; glm::vec2 pos; };  // x and height of every giraffe
  const RingState ring[] = {{"in the box", {0, 0}}, {"widened above it", {6, 7}}};
  for (int panel = 0; panel < 2; ++panel) {
    LoadShowProjection();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float a = 2.09f;
    const glm::mat4 view = glm::lookAt(glm::vec3(std::cos(a) * 10, 10, std::sin(a) * 10),
                                       floor_centre + glm::vec3(0, 3, 0), glm::vec3(0, 1, 0));
    glLoadMatrixf(glm::value_ptr(view));
    LightLikeTheScenes();
    glBindTexture(GL_TEXTURE_2D, skin);
    glTranslatef(floor_centre.x, floor_centre.y + 0.3f, floor_centre.z);
    glScalef(0.8f, 0.8f, 0.8f);
    for (int i = 0; i < 10; ++i) {
      glPushMatrix();
      glTranslatef(floor_centre.x, floor_centre.y, floor_centre.z);
      glRotatef(i * 36.0f, 0, 1, 0);
      glTranslatef(-floor_centre.x, -floor_centre.y, -floor_centre.z);
      glTranslatef(-0.5f - ring[panel].pos.x / 2, ring[panel].pos.y, 0);
      Draw(arrays);
      glPopMatrix();
    }
    Unlight();
    const std::vector<std::uint8_t> px = ReadPixels();
    const Coverage c = Covered(px);
    EXPECT_GT(c.pixels, 2000) << ring[panel].what;
    EXPECT_TRUE(c.left > 0 && c.right < screen_width - 1 && c.bottom > 0 && c.top < screen_height - 1)
        << "the ring " << ring[panel].what << " leaves the picture";
    sheet.Put(panel, TopDown(px, 2));
  }

  // The herd: 40 giraffes from (0, 0, -30), scaled by 0.3, seen from (0, 0, 4).
  LoadShowProjection();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0, 0, -4);
  LightLikeTheScenes();
  glBindTexture(GL_TEXTURE_2D, skin);
  glScalef(0.3f, 0.3f, 0.3f);
  const int updates = 60;
  float angle = 0.0f;
  for (int i = 0; i < 40; ++i) {
    const float a = i / 40.0f, tau = 6.2831853f;
    const glm::vec3 dir = i == 0 ? glm::vec3(0, 0, 0.25f)
                                 : glm::vec3(std::cos(tau * a) / 20 + std::sin(tau * a) / 100,
                                             std::sin(a) / 1000 + std::cos(a) / 2000 * (40 - i),
                                             std::abs(std::sin(tau * a) / 3));
    const glm::vec3 pos = glm::vec3(0, 0, -30) + dir * float(updates);
    if (i > 1) angle += (i - 1) / 40.0f * 360.0f;
    glPushMatrix();
    glTranslatef(pos.x, pos.y, pos.z);
    glRotatef(angle + 5.0f * updates, 0, 1, 0);
    Draw(arrays);
    glPopMatrix();
  }
  Unlight();
  const std::vector<std::uint8_t> px = ReadPixels();
  EXPECT_GT(Covered(px).pixels, 2000) << "the herd should be seen";
  sheet.Put(2, TopDown(px, 2));
  glDeleteTextures(1, &skin);
  EXPECT_TRUE(sheet.Save("giraff_small.png"));
}

// The tunnel's walls: the tube scaled by 1.5 at the start of the slide (mouth
// 20 behind the eye), midway, and at its end (mouth 0.6 in front), coloured
// as its program does (bright down to model depth 5, black beyond), then with
// its far end swung. Once the slide ends the walls cover the whole picture
// but for the far opening in the middle.
TEST_F(MeshRender, TunnelWallsFillThePictureFromInside) {
  const MeshTest::ObjMesh mesh = MeshTest::ReadObj(RunFile("mesh/sylinder3.obj"));
  ASSERT_TRUE(mesh.problems.empty()) << mesh.problems.front();
  const GLuint wall = LoadTexture("img/electric.jpg");
  Sheet sheet(screen_width / 2, screen_height / 2, 2, 2);

  struct Moment { float z_pos; bool swung; };
  const Moment moments[] = {{20.0f, false}, {8.0f, false}, {-0.6f, false}, {-0.6f, true}};
  for (int k = 0; k < 4; ++k) {
    MeshTest::ObjMesh moved = mesh;
    if (moments[k].swung)  // the far end's offset when the swing's clock reads 0
      for (glm::vec3& p : moved.positions)
        if (p.z < -15.0f) p += glm::vec3(5.0f, 0.0f, 0.0f);
    DrawArrays arrays = Arrays(moved);
    for (size_t v = 0; v < arrays.pos.size(); v += 3) {
      const float bright = arrays.pos[v + 2] < -5.0f ? 0.0f : 1.0f;
      arrays.colour.insert(arrays.colour.end(), {bright, bright, bright});
    }
    LoadShowProjection();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, moments[k].z_pos);
    glScalef(1.5f, 1.5f, 1.5f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    Draw(arrays);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    const std::vector<std::uint8_t> px = ReadPixels();
    sheet.Put(k, TopDown(px, 2));
    if (moments[k].z_pos > 0.0f || moments[k].swung) continue;
    long open = 0;  // pixels outside the middle third that see past the walls
    for (int y = 0; y < screen_height; ++y)
      for (int x = 0; x < screen_width; ++x) {
        const bool middle =
            std::abs(x - screen_width / 2) < screen_width / 6 && std::abs(y - screen_height / 2) < screen_height / 6;
        if (!middle && px[(static_cast<size_t>(y) * screen_width + x) * 4 + 3] == 0) ++open;
      }
    EXPECT_EQ(open, 0) << "the walls leave gaps at the edges of the picture";
  }
  glDeleteTextures(1, &wall);
  EXPECT_TRUE(sheet.Save("sylinder3.png"));
}

}  // namespace
