/*
 * Draws a frame's meshes in two ways: opaque untextured materials are merged on the CPU into one
 * draw call, and the rest are drawn instanced, grouped by transparency, mesh, texture, lighting
 * and mirroring. Draw runs the frame: Collect culls the list and shares it out between the two,
 * the merged mesh is built and drawn, then Upload writes the instances of all groups into one
 * buffer and DrawBatch draws them group by group. Transparent groups come last, farthest first,
 * because they blend over what is already there. Colours are premultiplied by alpha from the
 * shaders through to the blend function.
 */
#include "engine/render/gl/MeshPass.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/CameraView.h"
#include "engine/render/gl/MeshBatch.h"
#include "engine/render/gl/MeshLibrary.h"
#include "engine/render/gl/RenderList.h"
#include "engine/render/gl/TextureCache.h"

namespace engine {

namespace {
constexpr const char* kVersion = "#version 330 core\n";

// Point lights are summed per vertex: they are broad fills, and large surfaces come split finely
// enough (MeshBatch) for them to fall smoothly.
constexpr const char* kPointLights = R"(
uniform int uPointCount;
uniform vec3 uPointPosition[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
vec3 PointLights(vec3 world, vec3 normal) {
    vec3 n = normalize(normal);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - world;
        float reach = length(toLight);
        float fade = clamp(1.0 - reach / max(uPointRange[i], 0.001), 0.0, 1.0);
        sum += uPointColor[i] * fade * fade * max(dot(n, toLight / max(reach, 0.0001)), 0.0);
    }
    return sum;
}
)";

// The sun, a sky/ground ambient and the sun's highlight, per pixel. Colours are premultiplied.
constexpr const char* kSurface = R"(
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
vec3 Shade(vec3 albedo, float alpha, vec3 normal, vec3 world, vec3 pointLight, float emission) {
    vec3 n = normalize(normal);
    vec3 toEye = normalize(uCameraPosition - world);
    vec3 ambient = uAmbient * mix(0.7, 1.15, n.y * 0.5 + 0.5);
    vec3 diffuse = uLightColor * max(dot(n, uLightDirection), 0.0) + pointLight;
    vec3 halfway = normalize(uLightDirection + toEye);
    vec3 specular = uLightColor * 0.18 * pow(max(dot(n, halfway), 0.0), 24.0);
    return albedo * (ambient + diffuse + emission) + specular * alpha;
}
)";

// The attribute locations must match those set in DrawBatch. A mat4 takes four locations, so
// iModel fills 3 to 6 and the normal matrix follows as three columns from 7.
constexpr const char* kInstancedVertex = R"(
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
uniform bool uLit;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vEmission;
out vec3 vPointLight;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv;
    vColor = iColor;
    vEmission = iEmission;
    vPointLight = uLit ? PointLights(vWorld, vNormal) : vec3(0.0);
    gl_Position = uViewProjection * world;
}
)";

// The tint's alpha is multiplied into the colour here, while texel.rgb is used as if it already
// carried texel.a. An untextured white tint with alpha 0.5 gives albedo 0.5 and alpha 0.5.
constexpr const char* kInstancedFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vEmission;
in vec3 vPointLight;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform bool uLit;
out vec4 fragColor;
void main() {
    vec4 texel = uTextured ? texture(uTexture, vUv) : vec4(1.0);
    float alpha = texel.a * vColor.a;
    vec3 albedo = texel.rgb * vColor.rgb * vColor.a;
    if (!uLit) {
        fragColor = vec4(albedo * (1.0 + vEmission), alpha);
        return;
    }
    fragColor = vec4(Shade(albedo, alpha, vNormal, vWorld, vPointLight, vEmission), alpha);
}
)";

// Merged parts are lit per vertex: one interpolated colour is what the software rasteriser pays
// least for per pixel, and shapes come with as many vertices as their size on screen asks for.
constexpr const char* kBatchVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEmission;
layout(location = 4) in float aLit;
uniform mat4 uViewProjection;
out vec3 vColor;
void main() {
    vColor = aLit > 0.5 ? Shade(aColor.rgb, 1.0, aNormal, aPosition, PointLights(aPosition, aNormal), aEmission)
                        : aColor.rgb * (1.0 + aEmission);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Alpha can be fixed at 1, since Collect sends materials with alpha below 1 to the instanced path.
constexpr const char* kBatchFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The version line goes first, as GLSL demands. The parts keep the order given, so a function such
// as Shade must be listed before the part that calls it.
std::string Source(std::initializer_list<const char*> parts) {
    std::string text = kVersion;
    for (const char* part : parts) text += part;
    return text;
}

// Under point lights, lit triangles are split until no edge is longer than this (world units).
constexpr float kLightSpacing = 8.0f;

bool HasPointLights(const RenderList& list) {
    return std::any_of(list.lights.begin(), list.lights.end(),
                       [](const RenderList::LightItem& item) { return item.light->kind == Light::Kind::Point; });
}

// Collect skips materials whose alpha is below this.
constexpr float kHiddenAlpha = 0.002f;
// Points towards the light, like uLightDirection; used when the list has no directional light.
const glm::vec3 kDefaultLightDirection = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));
constexpr Color kDefaultAmbient{0.35f, 0.35f, 0.4f, 1.0f};

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The cofactor matrix: the inverse transpose up to scale, and still defined when one axis is
// scaled to zero (a flattened plane keeps its normal).
glm::mat3 NormalMatrix(const glm::mat3& m) {
    // The cofactor matrix is the inverse transpose times the determinant, so under a mirroring
    // transform its sign is turned and normals would point inwards. For a scale of (-1, 1, 1) the
    // cofactors are diag(1, -1, -1); negated they give the right diag(-1, 1, 1).
    const glm::mat3 cofactor(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    return glm::determinant(m) < 0.0f ? -cofactor : cofactor;
}

// The columns are the transformed axes, so their lengths are the scales whatever the rotation: a
// scale of (2, 5, 1) gives 5.
float LargestScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// Approximate size on screen: a scale of 2 at depth 10 with 1000 pixels per unit covers 200
// pixels. An origin level with or behind the eye counts as largest, which also avoids dividing by
// zero.
float PixelsAcross(const glm::mat4& sized, float depth, const CameraView& camera) {
    return depth > 0.0f ? LargestScale(sized) * camera.pixelsPerUnit / depth : std::numeric_limits<float>::max();
}
}

// The instanced program runs PointLights per vertex and Shade per pixel; the merged one runs both
// in its vertex shader, hence the different source lists.
MeshPass::MeshPass(MeshLibrary& meshes, TextureCache& textures)
    : meshes_(meshes),
      textures_(textures),
      shader_("mesh", Source({kPointLights, kInstancedVertex}).c_str(), Source({kSurface, kInstancedFragment}).c_str()),
      batchShader_("merged mesh", Source({kPointLights, kSurface, kBatchVertex}).c_str(), Source({kBatchFragment}).c_str()),
      batch_(std::make_unique<MeshBatch>()) {
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &batchVertexArray_);
    glGenBuffers(1, &batchVertexBuffer_);
    glGenBuffers(1, &batchIndexBuffer_);
    // The merged mesh's layout is recorded once. DrawMerged later replaces the buffers' contents
    // but not the buffers, so these attribute pointers stay valid.
    glBindVertexArray(batchVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIndexBuffer_);
    using Vertex = MeshBatch::Vertex;
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    // Four normalised bytes: 255 arrives in the shader as 1.0. They are read in memory order, so
    // red in the lowest byte comes first on a little-endian machine.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, emission)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, lit)));
    glBindVertexArray(0);
}

// Frees the pass's own objects, with the GL context current; the mesh buffers belong to the
// library and are not touched.
MeshPass::~MeshPass() {
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &batchVertexBuffer_);
    glDeleteBuffers(1, &batchIndexBuffer_);
    glDeleteVertexArrays(1, &batchVertexArray_);
}

DrawStats MeshPass::Draw(const RenderList& list, const CameraView& camera) {
    if (!shader_.Valid() || !batchShader_.Valid()) return {};
    Collect(list, camera);
    batch_->Build(camera.position);
    // Holds pointers into batches_, so no group may be added or removed between here and the last
    // DrawBatch.
    std::vector<std::pair<const Key*, Batch*>> order;
    // Groups left over from earlier frames may have no instances now and are passed over.
    for (auto& [key, batch] : batches_)
        if (!batch.instances.empty()) order.emplace_back(&key, &batch);
    if (order.empty() && batch_->Empty()) return {};
    // The map already keeps opaque groups first; transparent groups go farthest first.
    const auto firstTransparent = std::find_if(order.begin(), order.end(),
                                               [](const auto& entry) { return std::get<0>(*entry.first); });
    // The sort is by each group's farthest instance, so groups that overlap in depth are ordered
    // as wholes; the instances inside a group are sorted in Upload.
    std::stable_sort(firstTransparent, order.end(),
                     [](const auto& a, const auto& b) { return a.second->farthest > b.second->farthest; });

    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so that a renderer's further materials, which repeat the same geometry,
    // can draw over the first.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Blending for premultiplied colour: a source of 0.5 with alpha 0.5 over 0.2 gives 0.5 + 0.2 *
    // 0.5 = 0.6.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The merged parts are opaque and must precede the transparent groups: those write no depth,
    // so an opaque part drawn later would paint over them.
    DrawStats stats = DrawMerged(list, camera);
    if (!order.empty()) {
        // Must come before DrawBatch, which relies on the firstInstance values set there.
        Upload(order);
        shader_.Use();
        shader_.Set("uViewProjection", camera.viewProjection);
        shader_.Set("uCameraPosition", camera.position);
        shader_.Set("uTexture", 0);
        SetLights(shader_, list);
        glActiveTexture(GL_TEXTURE0);
        for (const auto& [key, batch] : order) {
            DrawBatch(*key, *batch);
            // Counts one call per group; 36 indices and 5 instances add 12 * 5 = 60 triangles.
            stats += {1, std::get<1>(*key)->indexCount / 3 * static_cast<int>(batch->instances.size())};
        }
    }
    // The last group may have turned depth writes off, and with them off a later glClear would
    // leave the depth buffer as it is.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    return stats;
}

// Expects batch_ to be built for this camera. If parts were added but all their triangles face
// away, it still issues a draw of zero indices and counts it as one call.
DrawStats MeshPass::DrawMerged(const RenderList& list, const CameraView& camera) {
    if (batch_->Empty()) return {};
    const auto& vertices = batch_->Vertices();
    const auto& indices = batch_->Indices();
    glBindVertexArray(batchVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshBatch::Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    // No bind is needed for the index buffer: it came with the vertex array bound above, which
    // therefore has to be bound first.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    batchShader_.Use();
    batchShader_.Set("uViewProjection", camera.viewProjection);
    batchShader_.Set("uCameraPosition", camera.position);
    SetLights(batchShader_, list);
    // One winding serves all merged parts, because MeshBatch has already swapped the corners of
    // mirrored ones.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    return {1, batch_->Triangles()};
}

void MeshPass::Collect(const RenderList& list, const CameraView& camera) {
    // Groups are emptied but kept, so their vectors can reuse their storage from frame to frame.
    for (auto& [key, batch] : batches_) {
        batch.instances.clear();
        batch.farthest = 0.0f;
    }
    batch_->Clear();
    // Without point lights there is no falloff to smooth, so a spacing of 0 turns splitting off.
    batch_->SetLightSpacing(HasPointLights(list) ? kLightSpacing : 0.0f);
    for (const RenderList::MeshItem& item : list.meshes) {
        if (!camera.SeesLayer(item.layer)) continue;
        MeshRenderer& renderer = *item.renderer;
        auto shape = MeshShapes::Parse(renderer.mesh);
        if (!shape) {
            // insert reports whether the name is new, so an unknown mesh is logged once and not
            // every frame.
            if (unknownMeshes_.insert(renderer.mesh).second)
                Log::Error("[Render] unknown mesh \"" + renderer.mesh + "\"; drawn as a box");
            shape = MeshShapes::Shape::Box;
        }
        const glm::mat4 sized = glm::scale(item.world, renderer.size);
        // Other shapes are built at their full size, so scaling them again would count the size
        // twice: 2 would become 4. The sized matrix still serves below to judge the size on
        // screen.
        const glm::mat4 model = MeshShapes::ScalesFromUnit(*shape) ? sized : item.world;
        const glm::mat3 normalMatrix = NormalMatrix(glm::mat3(model));
        // One flattened axis still leaves a normal, but with two axes at zero all cofactors vanish
        // and there is no surface to draw.
        if (normalMatrix == glm::mat3(0.0f)) continue;  // scaled down to a line or a point
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        // Distance along the view direction, not straight to the eye; negative behind the camera.
        const float depth = glm::dot(glm::vec3(model[3]) - camera.position, camera.forward);
        const MeshShapes::Detail detail = MeshShapes::DetailFor(PixelsAcross(sized, depth, camera));
        const MeshData& data = meshes_.Data(*shape, renderer.size, detail);
        // The mesh radius is measured about the shape's origin, so the bounding sphere is centred
        // on the model's translation.
        const float radius = data.radius * LargestScale(model);
        if (!camera.MaySee(glm::vec3(model[3]), radius)) continue;
        for (const Material& material : renderer.Materials()) {
            if (material.color.a < kHiddenAlpha) continue;
            const bool transparent = material.transparent || material.color.a < 1.0f;
            const glm::vec4 color(material.color.r, material.color.g, material.color.b, material.color.a);
            // Just opaque, untextured materials can be merged, as merged vertices carry no uv and
            // the pass draws without blending. The part keeps a pointer to data, which the
            // library's map holds in place. A desk at depth 12 with radius 1 sorts at 13, ahead of
            // a wall at depth 10 with radius 20, which sorts at 30.
            if (!transparent && material.texture.empty()) {
                // Nearest first; the far side of large shapes puts floors and walls after what stands on them.
                batch_->Add({&data, model, normalMatrix, color, material.emission, material.lit, mirrored, depth + radius});
                continue;
            }
            const GpuMesh& mesh = meshes_.Get(*shape, renderer.size, detail);
            const unsigned texture = textures_.Get(material.texture).id;
            // Looks up the group or creates it on first use. Mirroring is part of the key because
            // winding is set per draw call, not per instance.
            Batch& batch = batches_[Key{transparent, &mesh, texture, material.lit, mirrored}];
            batch.instances.push_back({model, normalMatrix[0], normalMatrix[1], normalMatrix[2], color,
                                       material.emission, depth});
            batch.farthest = std::max(batch.farthest, depth);
        }
    }
}

// The shader must already be in use, as it is in both callers. The first directional light becomes
// the sun and later ones are ignored; other lights count as point lights, taken in list order up
// to kMaxPointLights.
void MeshPass::SetLights(const Shader& shader, const RenderList& list) {
    const RenderList::LightItem* sun = nullptr;
    std::vector<const RenderList::LightItem*> points;
    for (const RenderList::LightItem& item : list.lights) {
        if (item.light->kind == Light::Kind::Directional) {
            if (!sun) sun = &item;
        } else if (static_cast<int>(points.size()) < kMaxPointLights) {
            points.push_back(&item);
        }
    }
    // Ambient comes from the sun, else from the first light of the list, else from the default.
    const Light* ambientSource = sun ? sun->light : (list.lights.empty() ? nullptr : list.lights.front().light);
    shader.Set("uAmbient", Rgb(ambientSource ? ambientSource->ambient : kDefaultAmbient));
    if (sun) {
        // Forward is the way the light travels, while the shader wants the direction towards it.
        shader.Set("uLightDirection", -glm::normalize(sun->forward));
        shader.Set("uLightColor", Rgb(sun->light->color) * sun->light->intensity);
    } else {
        shader.Set("uLightDirection", kDefaultLightDirection);
        // An empty list gets a white default sun so that the scene is not left to ambient alone;
        // with point lights but no sun, black switches the sun off.
        shader.Set("uLightColor", list.lights.empty() ? glm::vec3(1.0f) : glm::vec3(0.0f));
    }
    // Zeroed and sent at full length; the shader reads just the first uPointCount entries.
    glm::vec3 positions[kMaxPointLights]{};
    glm::vec3 colors[kMaxPointLights]{};
    float ranges[kMaxPointLights]{};
    for (size_t i = 0; i < points.size(); ++i) {
        positions[i] = points[i]->position;
        colors[i] = Rgb(points[i]->light->color) * points[i]->light->intensity;
        ranges[i] = points[i]->light->range;
    }
    shader.Set("uPointCount", static_cast<int>(points.size()));
    shader.SetArray("uPointPosition", positions, kMaxPointLights);
    shader.SetArray("uPointColor", colors, kMaxPointLights);
    shader.SetArray("uPointRange", ranges, kMaxPointLights);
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
        // Where the group starts in the shared buffer, counted in instances: groups of 3 and 2
        // start at 0 and 3.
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
    // Instanced drawing in GL 3.3 has no base instance, so the group's start goes into the
    // attribute offsets as bytes. Groups can share a mesh's vertex array, so the pointers are set
    // anew for every draw.
    const size_t base = batch.firstInstance * sizeof(Instance);
    auto attribute = [&](GLuint location, GLint components, size_t offset) {
        glEnableVertexAttribArray(location);
        // The pointer captures the buffer bound to GL_ARRAY_BUFFER, so instanceBuffer_ must be
        // bound before this runs.
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // One vec4 per matrix column: column 2 goes to location 5, 32 bytes into the model.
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
        // Transparent surfaces are still tested against opaque depth, but writing their own would
        // hide transparent ones behind them that are drawn later.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    shader_.Set("uLit", lit ? 1 : 0);
    // The white texture stands for no texture, so the shader can skip sampling and use 1.0.
    shader_.Set("uTextured", texture != textures_.White().id ? 1 : 0);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
}

}
