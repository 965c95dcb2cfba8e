/*
 * Draws each swarm object turned about a vertical axis through rotate_around.
 */
#include "effects/GiraffeSwarm.h"

#include <epoxy/gl.h>

#include "toolkit/vbo/VertexBufferObject.h"

namespace Effects {

void GiraffeSwarm::Render(float rot_angle) {
  glPushMatrix();
  BindTexture();
  for (int i = 0; i < static_cast<int>(swarmdata.size()); ++i) {
    // Null objects, or a missing vbo, are skipped.
    if (!swarmdata[i] || !vbo) continue;
    const glm::vec3& pos = swarmdata[i]->Pos();
    glPushMatrix();
    // Translate, rotate, translate back: this turns about rotate_around rather than the origin.
    glTranslatef(rotate_around.x, rotate_around.y, rotate_around.z);
    glRotatef(rot_angle + static_cast<float>(i) / ring_slots * 360.0f, 0.0f, 1.0f, 0.0f);
    glTranslatef(-rotate_around.x, -rotate_around.y, -rotate_around.z);
    glTranslatef(-0.5f - pos.x / 2.0f, pos.y, 0.0f);
    vbo->Render(GL_TRIANGLES);
    glPopMatrix();
  }
  UnbindTexture();
  glPopMatrix();
}

}  // namespace Effects
