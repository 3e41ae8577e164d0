#include "engine/render/gl/MeshPass.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/CameraView.h"
#include "engine/render/gl/MeshLibrary.h"
#include "engine/render/gl/RenderList.h"
#include "engine/render/gl/TextureCache.h"

namespace engine {

namespace {
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vEmission;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

// Output is premultiplied: colour times alpha, as the blending and the interface expect.
const char* const kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vEmission;
uniform sampler2D uTexture;
uniform bool uLit;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec3 uPointPosition[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    float alpha = texel.a * vColor.a;
    vec3 albedo = texel.rgb * vColor.rgb * vColor.a;
    if (!uLit) {
        fragColor = vec4(albedo * (1.0 + vEmission), alpha);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    vec3 ambient = uAmbient * mix(0.7, 1.15, n.y * 0.5 + 0.5);
    vec3 diffuse = uLightColor * max(dot(n, uLightDirection), 0.0);
    vec3 halfway = normalize(uLightDirection + toEye);
    vec3 specular = uLightColor * 0.18 * pow(max(dot(n, halfway), 0.0), 24.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float distance = length(toLight);
        float fade = clamp(1.0 - distance / max(uPointRange[i], 0.001), 0.0, 1.0);
        diffuse += uPointColor[i] * fade * fade * max(dot(n, toLight / max(distance, 0.0001)), 0.0);
    }
    vec3 lit = albedo * (ambient + diffuse + vEmission) + specular * alpha;
    fragColor = vec4(lit, alpha);
}
)";

constexpr float kHiddenAlpha = 0.002f;
const glm::vec3 kDefaultLightDirection = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));
constexpr Color kDefaultAmbient{0.35f, 0.35f, 0.4f, 1.0f};

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The cofactor matrix: the inverse transpose up to scale, and still defined when one axis is
// scaled to zero (a flattened plane keeps its normal).
glm::mat3 NormalMatrix(const glm::mat3& m) {
    const glm::mat3 cofactor(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    return glm::determinant(m) < 0.0f ? -cofactor : cofactor;
}

float LargestScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// Round shapes smaller than these on screen (in pixels across) are drawn with fewer triangles:
// the outline then strays from the true curve by well under a pixel, and the lighting is per pixel.
constexpr float kLowDetailPixels = 40.0f;
constexpr float kTinyDetailPixels = 12.0f;

MeshShapes::Detail DetailFor(const glm::mat4& sized, float depth, const CameraView& camera) {
    if (depth <= 0.0f) return MeshShapes::Detail::Full;
    const float pixels = LargestScale(sized) * camera.pixelsPerUnit / depth;
    if (pixels < kTinyDetailPixels) return MeshShapes::Detail::Tiny;
    return pixels < kLowDetailPixels ? MeshShapes::Detail::Low : MeshShapes::Detail::Full;
}
}

MeshPass::MeshPass(MeshLibrary& meshes, TextureCache& textures)
    : meshes_(meshes), textures_(textures), shader_("mesh", kVertexShader, kFragmentShader) {
    glGenBuffers(1, &instanceBuffer_);
}

MeshPass::~MeshPass() { glDeleteBuffers(1, &instanceBuffer_); }

int MeshPass::Draw(const RenderList& list, const CameraView& camera) {
    if (!shader_.Valid()) return 0;
    Collect(list, camera);
    std::vector<std::pair<const Key*, Batch*>> order;
    for (auto& [key, batch] : batches_)
        if (!batch.instances.empty()) order.emplace_back(&key, &batch);
    if (order.empty()) return 0;
    // The map already keeps opaque groups first; transparent groups go farthest first.
    const auto firstTransparent = std::find_if(order.begin(), order.end(),
                                               [](const auto& entry) { return std::get<0>(*entry.first); });
    std::stable_sort(firstTransparent, order.end(),
                     [](const auto& a, const auto& b) { return a.second->farthest > b.second->farthest; });
    Upload(order);

    shader_.Use();
    shader_.Set("uViewProjection", camera.viewProjection);
    shader_.Set("uCameraPosition", camera.position);
    shader_.Set("uTexture", 0);
    SetLights(list);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& [key, batch] : order) DrawBatch(*key, *batch);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    return static_cast<int>(order.size());
}

void MeshPass::Collect(const RenderList& list, const CameraView& camera) {
    for (auto& [key, batch] : batches_) {
        batch.instances.clear();
        batch.farthest = 0.0f;
    }
    for (const RenderList::MeshItem& item : list.meshes) {
        if (!camera.SeesLayer(item.layer)) continue;
        MeshRenderer& renderer = *item.renderer;
        auto shape = MeshShapes::Parse(renderer.mesh);
        if (!shape) {
            if (unknownMeshes_.insert(renderer.mesh).second)
                Log::Error("[Render] unknown mesh \"" + renderer.mesh + "\"; drawn as a box");
            shape = MeshShapes::Shape::Box;
        }
        const glm::mat4 sized = glm::scale(item.world, renderer.size);
        const glm::mat4 model = MeshShapes::ScalesFromUnit(*shape) ? sized : item.world;
        const glm::mat3 normalMatrix = NormalMatrix(glm::mat3(model));
        if (normalMatrix == glm::mat3(0.0f)) continue;  // scaled down to a line or a point
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        const float depth = glm::dot(glm::vec3(model[3]) - camera.position, camera.forward);
        const GpuMesh& mesh = meshes_.Get(*shape, renderer.size, DetailFor(sized, depth, camera));
        if (!camera.MaySee(glm::vec3(model[3]), mesh.radius * LargestScale(model))) continue;
        for (const Material& material : renderer.Materials()) {
            if (material.color.a < kHiddenAlpha) continue;
            const bool transparent = material.transparent || material.color.a < 1.0f;
            const unsigned texture = textures_.Get(material.texture).id;
            Batch& batch = batches_[Key{transparent, &mesh, texture, material.lit, mirrored}];
            batch.instances.push_back({model, normalMatrix[0], normalMatrix[1], normalMatrix[2],
                                       {material.color.r, material.color.g, material.color.b, material.color.a},
                                       material.emission, depth});
            batch.farthest = std::max(batch.farthest, depth);
        }
    }
}

void MeshPass::SetLights(const RenderList& list) const {
    const RenderList::LightItem* sun = nullptr;
    std::vector<const RenderList::LightItem*> points;
    for (const RenderList::LightItem& item : list.lights) {
        if (item.light->kind == Light::Kind::Directional) {
            if (!sun) sun = &item;
        } else if (static_cast<int>(points.size()) < kMaxPointLights) {
            points.push_back(&item);
        }
    }
    const Light* ambientSource = sun ? sun->light : (list.lights.empty() ? nullptr : list.lights.front().light);
    shader_.Set("uAmbient", Rgb(ambientSource ? ambientSource->ambient : kDefaultAmbient));
    if (sun) {
        shader_.Set("uLightDirection", -glm::normalize(sun->forward));
        shader_.Set("uLightColor", Rgb(sun->light->color) * sun->light->intensity);
    } else {
        shader_.Set("uLightDirection", kDefaultLightDirection);
        shader_.Set("uLightColor", list.lights.empty() ? glm::vec3(1.0f) : glm::vec3(0.0f));
    }
    glm::vec3 positions[kMaxPointLights]{};
    glm::vec3 colors[kMaxPointLights]{};
    float ranges[kMaxPointLights]{};
    for (size_t i = 0; i < points.size(); ++i) {
        positions[i] = points[i]->position;
        colors[i] = Rgb(points[i]->light->color) * points[i]->light->intensity;
        ranges[i] = points[i]->light->range;
    }
    shader_.Set("uPointCount", static_cast<int>(points.size()));
    shader_.SetArray("uPointPosition", positions, kMaxPointLights);
    shader_.SetArray("uPointColor", colors, kMaxPointLights);
    shader_.SetArray("uPointRange", ranges, kMaxPointLights);
}

void MeshPass::Upload(const std::vector<std::pair<const Key*, Batch*>>& order) {
    frameInstances_.clear();
    for (const auto& [key, batch] : order) {
        // Transparent back to front for blending; opaque front to back so hidden pixels are skipped early.
        if (std::get<0>(*key))
            std::sort(batch->instances.begin(), batch->instances.end(),
                      [](const Instance& a, const Instance& b) { return a.depth > b.depth; });
        else
            std::sort(batch->instances.begin(), batch->instances.end(),
                      [](const Instance& a, const Instance& b) { return a.depth < b.depth; });
        batch->firstInstance = frameInstances_.size();
        frameInstances_.insert(frameInstances_.end(), batch->instances.begin(), batch->instances.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frameInstances_.size() * sizeof(Instance)),
                 frameInstances_.data(), GL_STREAM_DRAW);
}

void MeshPass::DrawBatch(const Key& key, const Batch& batch) const {
    const auto& [transparent, mesh, texture, lit, mirrored] = key;
    glBindVertexArray(mesh->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const size_t base = batch.firstInstance * sizeof(Instance);
    auto attribute = [&](GLuint location, GLint components, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint column = 0; column < 4; ++column)
        attribute(3 + column, 4, offsetof(Instance, model) + column * sizeof(glm::vec4));
    attribute(7, 3, offsetof(Instance, normal0));
    attribute(8, 3, offsetof(Instance, normal1));
    attribute(9, 3, offsetof(Instance, normal2));
    attribute(10, 4, offsetof(Instance, color));
    attribute(11, 1, offsetof(Instance, emission));

    // Shapes face clockwise on screen; a mirroring transform turns them round.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    if (transparent) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    shader_.Set("uLit", lit ? 1 : 0);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
}

}
