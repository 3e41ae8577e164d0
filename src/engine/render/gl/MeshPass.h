#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl/DrawStats.h"
#include "engine/render/gl/Shader.h"

namespace engine {

class MeshBatch;
class MeshLibrary;
class TextureCache;
struct CameraView;
struct GpuMesh;
struct RenderList;

// Draws mesh renderers. Plain-coloured opaque parts are merged into one mesh each frame and drawn
// in one call, nearest first; textured and transparent ones are instanced, one draw call per
// (mesh, texture, lit, transparent, mirrored) group. Every shape takes the detail its size on
// screen asks for. Merged parts are lit per vertex (the sun, a sky/ground ambient and up to four
// point lights); instanced ones take the sun and the ambient per pixel, point lights per vertex.
class MeshPass {
public:
    static constexpr int kMaxPointLights = 4;

    MeshPass(MeshLibrary& meshes, TextureCache& textures);
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // Opaque groups first, then transparent ones back to front.
    DrawStats Draw(const RenderList& list, const CameraView& camera);

private:
    struct Instance {
        glm::mat4 model;
        glm::vec3 normal0, normal1, normal2;  // columns of the normal matrix
        glm::vec4 color;
        float emission;
        float depth;  // along the camera's view, for sorting transparent instances
    };
    using Key = std::tuple<bool, const GpuMesh*, unsigned, bool, bool>;  // transparent, mesh, texture, lit, mirrored
    struct Batch {
        std::vector<Instance> instances;
        float farthest = 0.0f;
        size_t firstInstance = 0;  // in the frame's instance buffer
    };

    void Collect(const RenderList& list, const CameraView& camera);
    // Plain opaque parts, merged into one mesh and drawn in one call.
    DrawStats DrawMerged(const RenderList& list, const CameraView& camera);
    static void SetLights(const Shader& shader, const RenderList& list);
    void Upload(const std::vector<std::pair<const Key*, Batch*>>& order);
    void DrawBatch(const Key& key, const Batch& batch) const;

    MeshLibrary& meshes_;
    TextureCache& textures_;
    Shader shader_;
    Shader batchShader_;
    std::unique_ptr<MeshBatch> batch_;
    unsigned instanceBuffer_ = 0;
    unsigned batchVertexArray_ = 0;
    unsigned batchVertexBuffer_ = 0;
    unsigned batchIndexBuffer_ = 0;
    std::map<Key, Batch> batches_;
    std::vector<Instance> frameInstances_;
    std::set<std::string> unknownMeshes_;
};

}
