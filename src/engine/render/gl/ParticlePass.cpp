/*
 * Draws particles as camera-facing quads with one instanced call. The constructor records the
 * vertex layout once; Draw then collects the visible particles in world space, sorts them, uploads
 * them as instance data and draws a four-corner strip for each. Construction, drawing and
 * destruction need the GL context to be current.
 */
#include "engine/render/gl/ParticlePass.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/CameraView.h"
#include "engine/render/gl/RenderList.h"

namespace engine {

namespace {
// Corners run from -1 to 1, so half the size makes the quad iSize wide. Position, size and colour
// advance per instance.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iPosition;
layout(location = 2) in float iSize;
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = iPosition + (aCorner.x * uRight + aCorner.y * uUp) * (0.5 * iSize);
    vCorner = aCorner;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Opacity is full out to 0.75 of the radius and fades to nothing at 1, which cuts off the quad's
// corners at 1.41. Colour is multiplied by alpha here to suit the blend function set in Draw.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float alpha = vColor.a * (1.0 - smoothstep(0.75, 1.0, length(vCorner)));
    if (alpha <= 0.0) discard;
    fragColor = vec4(vColor.rgb * alpha, alpha);
}
)";

// In triangle strip order: the second and third corners are shared by both triangles.
constexpr float kCorners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
}

ParticlePass::ParticlePass() : shader_("particles", kVertexShader, kFragmentShader) {
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &cornerBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &instanceBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Billboard));
    auto attribute = [stride](GLuint location, GLint components, size_t offset) {
        glEnableVertexAttribArray(location);
        // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment, so the instance
        // buffer has to be bound before these calls.
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        // A divisor of 1 moves to the next billboard per instance; the corner attribute keeps 0
        // and moves per vertex.
        glVertexAttribDivisor(location, 1);
    };
    attribute(1, 3, offsetof(Billboard, position));
    attribute(2, 1, offsetof(Billboard, size));
    attribute(3, 4, offsetof(Billboard, color));
    glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
    glDeleteBuffers(1, &cornerBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

DrawStats ParticlePass::Draw(const RenderList& list, const CameraView& camera) {
    billboards_.clear();
    for (const RenderList::ParticleItem& item : list.particles) {
        if (!camera.SeesLayer(item.layer)) continue;
        for (const ParticleSystem::Particle& p : item.system->Particles()) {
            if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
            const glm::vec3 world = item.position + item.rotation * p.position;
            // Distance along the view direction, used only for sorting; no attribute reads it.
            billboards_.push_back({world, p.size, {p.color.r, p.color.g, p.color.b, p.color.a},
                                   glm::dot(world - camera.position, camera.forward)});
        }
    }
    if (billboards_.empty() || !shader_.Valid()) return {};
    // Blending depends on order, so the farthest go first.
    std::sort(billboards_.begin(), billboards_.end(),
              [](const Billboard& a, const Billboard& b) { return a.depth > b.depth; });
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboards_.size() * sizeof(Billboard)), billboards_.data(),
                 GL_STREAM_DRAW);
    shader_.Use();
    shader_.Set("uViewProjection", camera.viewProjection);
    shader_.Set("uRight", camera.right);
    shader_.Set("uUp", camera.up);
    glEnable(GL_DEPTH_TEST);
    // Particles are still hidden by nearer geometry but write no depth, so they cannot cut holes
    // in one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vertexArray_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboards_.size()));
    glBindVertexArray(0);
    // Put back because a closed depth mask would also stop later depth clears.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return {1, 2 * static_cast<int>(billboards_.size())};
}

}
