// The GLSL 1.50 sources that the show compiles, kept as text so the show
// needs no shader files next to the executable.
#include "toolkit/SharedData.h"

namespace Utils {

namespace {

// The vertex stage of all three full-screen passes: the off-screen picture's
// texture coordinate goes through untouched, the quad through the matrices
// the full-screen draw reads back from the fixed-function stacks.
constexpr const char* screen_pass_vert = R"(#version 150
uniform mat4 modelview;
uniform mat4 projection;

in vec3 vPosition;
in vec2 vTexCoord;

out vec2 texcoord;

void main() {
  texcoord = vTexCoord;
  gl_Position = projection * modelview * vec4(vPosition, 1.0);
}
)";

}  // namespace

const char* const SharedData::distort_whitenoise_vert = screen_pass_vert;
const char* const SharedData::distort_horizontal_vert = screen_pass_vert;
const char* const SharedData::blink_screen_vert = screen_pass_vert;

// The noise depends on the texture coordinate only, so it stays fixed to the
// screen from frame to frame. Its grain is one pixel, or with `noise_rows`
// set one cell of that many rows, square: the 720-row layout's pixels on a
// picture of another size, where per-pixel noise would be finer or coarser.
const char* const SharedData::distort_whitenoise_frag = R"(#version 150
uniform sampler2D rendered_texture;
uniform float noise_rows;

in vec2 texcoord;

out vec4 color;

void main() {
  vec4 p = texture(rendered_texture, texcoord);
  vec2 size = vec2(textureSize(rendered_texture, 0));
  vec2 cells = vec2(noise_rows * size.x / size.y, noise_rows);
  vec2 at = noise_rows > 0.0 ? (floor(texcoord * cells) + 0.5) / cells : texcoord;
  float n = fract(sin(at.s * 12.9898 + at.t * 78.233) * 43758.5453);
  float g = (p.r + p.g + p.b) / 3.0;
  color = 0.5 * (vec4(g, g, g, 1.0) + vec4(n, n, n, 1.0));
}
)";

// Stripes are two rows of window_height high (the show counts them on its
// 720-row layout, so they are as high at every size): even stripes read 0.01
// to the right (the picture moves left), odd ones 0.01 to the left. Eight taps
// from 1.0 to 2.4 times the shift smear it. window_width is declared for the
// callers that set it; only the height enters. Alpha is written as 1 so the result is opaque.
const char* const SharedData::distort_horizontal_frag = R"(#version 150
uniform sampler2D rendered_texture;
uniform int window_height;
uniform int window_width;

in vec2 texcoord;

out vec4 color;

void main() {
  int h = int(texcoord.t * float(window_height)) / 2;
  float shift = (h % 2 == 0) ? 0.01 : -0.01;
  float s = texcoord.s + shift;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 8; ++i)
    sum += texture(rendered_texture, vec2(s + float(i) * shift / 5.0, texcoord.t));
  sum /= 8.0;
  float g = (sum.r + sum.g + sum.b) / 3.0;
  color = vec4(g, g, g, 1.0);
}
)";

// 16 rows by 6 columns of taps, one step further on the negative side in both
// directions. The glow is the squared sum scaled by a factor that falls as the
// pixel's red rises; nothing is clamped here, the framebuffer does that.
const char* const SharedData::blink_screen_frag = R"(#version 150
uniform sampler2D rendered_texture;
uniform float brightness;

in vec2 texcoord;

out vec4 color;

void main() {
  vec4 sum = vec4(0.0);
  for (int i = -8; i < 8; ++i)
    for (int j = -3; j < 3; ++j)
      sum += texture(rendered_texture, texcoord + vec2(float(j) * 0.004, float(i) * 0.004)) * 0.25;
  vec4 t = texture(rendered_texture, texcoord);
  float k = t.r < 0.3 ? 0.012 : (t.r < 0.5 ? 0.009 : 0.0075);
  color = sum * sum * k + t;
  color = color + vec4(brightness, brightness, brightness, 0.0);
}
)";

// Where the glow has nothing to gather, or so much that the pixel is white.
// A pixel's taps reach 24 rows of the picture up and down and 16 columns to
// the left (11 to the right). Where all of them read black, the sum is
// exactly 0 in red, green and blue and the taps can be skipped (alpha too,
// when it is 0 there or 1, which the sum cannot lift further); where all of
// them read at least half in every channel, the sum squared lifts every
// channel past 1 and the framebuffer clamps it to white. On a software
// renderer the taps are the whole cost of a flash frame, and most of a
// flash frame is one or the other. The picture is cut into square cells
// (`cell_size` pixels a side: 16 on the 720-row layout, as many more as the
// taps reach further on a picture with more rows); this pass writes each cell's largest and smallest value of red, green and
// blue, and its largest and smallest alpha, and the framebuffer reads them
// back to plan the passes cell by cell.
//
// The glow's passes then draw the quad in parts, each through the program
// it needs: a shader that decides per pixel whether to gather runs its taps
// under a mask and pays for them nearly everywhere, while a part of the
// screen that is not drawn costs nothing.
const char* const SharedData::blink_screen_lit_cells_vert = screen_pass_vert;
const char* const SharedData::blink_screen_lit_cells_frag = R"(#version 150
uniform sampler2D rendered_texture;
uniform int cell_size;

out vec4 color;

void main() {
  ivec2 last = textureSize(rendered_texture, 0) - 1;
  ivec2 first = ivec2(gl_FragCoord.xy) * cell_size;
  vec4 high = vec4(0.0), low = vec4(1.0);
  for (int y = 0; y < cell_size; ++y)
    for (int x = 0; x < cell_size; ++x) {
      vec4 t = texelFetch(rendered_texture, min(first + ivec2(x, y), last), 0);
      high = max(high, t);
      low = min(low, t);
    }
  color = vec4(max(max(high.r, high.g), high.b), min(min(low.r, low.g), low.b), high.a, low.a);
}
)";

// The same glow in two passes. Bilinear filtering is separable, so the 16 x 6
// grid of samples above equals 16 vertical samples taken at each column's
// centre (linear in t only), then 6 horizontal samples of those column sums
// taken on their own row (linear in s only): 22 taps instead of 96.
//
// The first pass writes the column sums into a float target that has the
// picture's width and the screen's height: its pixel (x, y) holds the sum for
// column x at the texture coordinate t that the screen's row y samples, so the
// quad is drawn exactly as the final pass draws it, but only over the cells
// whose sums the second pass reads. Each tap weighs its two rows itself, as
// linear filtering at the column's centre would: on a software renderer two
// plain fetches cost less than one filtered fetch.
const char* const SharedData::blink_screen_vertical_vert = screen_pass_vert;
const char* const SharedData::blink_screen_vertical_frag = R"(#version 150
uniform sampler2D rendered_texture;

in vec2 texcoord;

out vec4 color;

void main() {
  ivec2 size = textureSize(rendered_texture, 0);
  int x = int(gl_FragCoord.x);
  float base = texcoord.t * float(size.y) - 0.5;
  vec4 sum = vec4(0.0);
  for (int i = -8; i < 8; ++i) {
    float p = base + float(i) * 0.004 * float(size.y);
    float f = floor(p);
    int y = int(f);
    sum += mix(texelFetch(rendered_texture, ivec2(x, clamp(y, 0, size.y - 1)), 0),
               texelFetch(rendered_texture, ivec2(x, clamp(y + 1, 0, size.y - 1)), 0), p - f);
  }
  color = sum * 0.25;
}
)";

// The second pass, over the cells where the glow must be gathered: the column
// sums from unit 1, read on this fragment's own row of them (`first_row` is
// the screen row where they start), the picture itself from unit 0 for the
// centre sample; then the square, the threshold on the centre's red and the
// flash, as in the single pass.
const char* const SharedData::blink_screen_horizontal_vert = screen_pass_vert;
const char* const SharedData::blink_screen_horizontal_frag = R"(#version 150
uniform sampler2D rendered_texture;
uniform sampler2D column_sums;
uniform float first_row;
uniform float brightness;

in vec2 texcoord;

out vec4 color;

void main() {
  float t = (gl_FragCoord.y - first_row) / float(textureSize(column_sums, 0).y);
  vec4 sum = vec4(0.0);
  for (int j = -3; j < 3; ++j)
    sum += texture(column_sums, vec2(texcoord.s + float(j) * 0.004, t));
  vec4 c = texture(rendered_texture, texcoord);
  float k = c.r < 0.3 ? 0.012 : (c.r < 0.5 ? 0.009 : 0.0075);
  color = sum * sum * k + c;
  color = color + vec4(brightness, brightness, brightness, 0.0);
}
)";

// ... and over the other cells: the picture lifted by `lift`, the flash
// where there is nothing to gather, past white where the glow would be.
const char* const SharedData::blink_screen_plain_cells_vert = screen_pass_vert;
const char* const SharedData::blink_screen_plain_cells_frag = R"(#version 150
uniform sampler2D rendered_texture;
uniform vec4 lift;

in vec2 texcoord;

out vec4 color;

void main() {
  color = texture(rendered_texture, texcoord) + lift;
}
)";

// The second pass again, over the cells where the glow must be gathered,
// with the sums gathered on the processor (`glow_sums`, one texel a screen
// pixel) in place of the column sums: the square, the threshold on the
// centre's red and the flash, as in the single pass.
const char* const SharedData::blink_screen_sums_vert = screen_pass_vert;
const char* const SharedData::blink_screen_sums_frag = R"(#version 150
uniform sampler2D rendered_texture;
uniform sampler2D glow_sums;
uniform float brightness;

in vec2 texcoord;

out vec4 color;

void main() {
  vec4 sum = texture(glow_sums, texcoord);
  vec4 c = texture(rendered_texture, texcoord);
  float k = c.r < 0.3 ? 0.012 : (c.r < 0.5 ? 0.009 : 0.0075);
  color = sum * sum * k + c;
  color = color + vec4(brightness, brightness, brightness, 0.0);
}
)";

// Grid points go through untouched; the geometry stage transforms what it emits.
// vColor carries the field record: gradient in xyz, field value in w.
const char* const SharedData::isosurface_vert = R"(#version 150
in vec3 vPosition;
in vec4 vColor;

out vec4 field;

void main() {
  field = vColor;
  gl_Position = vec4(vPosition, 1.0);
}
)";

// One tetrahedron per primitive. Complementary case codes (c and 15 - c) emit
// the same four edges in the same order, so the triangles have no consistent
// winding; the surface is drawn without back-face culling. The fourth edge
// repeats the third where the case cuts one corner off, which makes the
// strip's second triangle degenerate.
const char* const SharedData::isosurface_geom = R"(#version 150
layout(lines_adjacency) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 modelview;
uniform mat4 projection;
uniform float isovalue;
uniform vec3 lightPosition;

in vec4 field[];

out vec3 normal;
out vec3 light_dir;

// Edges per case code 1 to 7 (codes 8 to 14 use 15 - code), in emission order.
const ivec2 edges[28] = ivec2[28](
  ivec2(0, 1), ivec2(0, 3), ivec2(0, 2), ivec2(0, 2),   // 1, 14
  ivec2(0, 1), ivec2(1, 3), ivec2(1, 2), ivec2(1, 2),   // 2, 13
  ivec2(1, 2), ivec2(1, 3), ivec2(0, 2), ivec2(0, 3),   // 3, 12
  ivec2(0, 2), ivec2(2, 3), ivec2(1, 2), ivec2(1, 2),   // 4, 11
  ivec2(0, 3), ivec2(2, 3), ivec2(0, 1), ivec2(1, 2),   // 5, 10
  ivec2(0, 2), ivec2(2, 3), ivec2(0, 1), ivec2(1, 3),   // 6, 9
  ivec2(0, 3), ivec2(2, 3), ivec2(1, 3), ivec2(1, 3));  // 7, 8

void EmitEdge(ivec2 edge, mat3 normal_matrix) {
  float fa = field[edge.x].w;
  float fb = field[edge.y].w;
  float alpha = fa != fb ? (isovalue - fb) / (fa - fb) : 0.5;
  vec3 p = alpha * gl_in[edge.x].gl_Position.xyz + (1.0 - alpha) * gl_in[edge.y].gl_Position.xyz;
  gl_Position = projection * modelview * vec4(p, 1.0);
  normal = normalize(normal_matrix * (alpha * field[edge.x].xyz + (1.0 - alpha) * field[edge.y].xyz));
  light_dir = normalize(lightPosition);  // an eye-space direction, not transformed
  EmitVertex();
}

void main() {
  int code = 0;
  for (int v = 0; v < 4; ++v)
    if (field[v].w > isovalue) code += 1 << v;
  if (code == 0 || code == 15) return;

  int row = (code > 7 ? 15 - code : code) - 1;
  mat3 normal_matrix = transpose(inverse(mat3(modelview)));
  for (int e = 0; e < 4; ++e)
    EmitEdge(edges[row * 4 + e], normal_matrix);
  EndPrimitive();
}
)";

const char* const SharedData::isosurface_frag = R"(#version 150
uniform vec4 incolor;

in vec3 normal;
in vec3 light_dir;

out vec4 color;

void main() {
  vec3 n = normalize(normal);
  float diffuse = max(dot(n, light_dir), 0.0);
  color = vec4(incolor.rgb + diffuse, incolor.a);
}
)";

// The far end (model z below -15) swings on a circle of radius 6 about
// (-1, 0), one turn every 2 pi x 1.5 s; the texture streams diagonally by one
// repeat every 1.5 s; walls beyond model depth 5 are black, and the colour is
// interpolated, so they fade.
const char* const SharedData::tunnel_vert = R"(#version 150
uniform mat4 modelview;
uniform mat4 projection;
uniform int time;
uniform int rotate;

in vec3 vPosition;
in vec2 vTexCoord;
in vec3 vNormal;

out vec2 texcoord;
out vec3 color;
out vec3 normal;

void main() {
  mat4 mvp = projection * modelview;
  vec3 pos = vPosition;
  float t = float(time);
  if (pos.z < -15.0 && rotate == 1) {
    pos.x += -1.0 + 6.0 * cos(t / 1500.0);
    pos.y += 6.0 * sin(t / 1500.0);
  }
  gl_Position = mvp * vec4(pos, 1.0);
  texcoord = vTexCoord + t / 1500.0;
  color = pos.z < -5.0 ? vec3(0.0) : vec3(1.0);
  normal = vNormal;
}
)";

// The sampler is never set, so it reads unit 0 where the wall image is bound.
const char* const SharedData::tunnel_frag = R"(#version 150
uniform sampler2D texture;

in vec2 texcoord;
in vec3 color;
in vec3 normal;

out vec4 frag_color;

void main() {
  vec4 texcol = texture2D(texture, texcoord);
  frag_color = texcol * vec4(color, 1.0) + 0.01 * vec4(normal, 1.0);
}
)";

}  // namespace Utils
