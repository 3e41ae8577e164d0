#pragma once
#include <map>
#include <tuple>

#include <glm/vec3.hpp>

#include "engine/render/gl/MeshShapes.h"

namespace engine {

// A shape uploaded to the GPU: vertex array with position (0), normal (1) and uv (2) attributes.
struct GpuMesh {
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
    float radius = 0.0f;  // of the smallest sphere about the origin holding every vertex
};

// Uploads each built-in shape once per detail: unit shapes once per shape, the others once per size.
class MeshLibrary {
public:
    MeshLibrary() = default;
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    const GpuMesh& Get(MeshShapes::Shape shape, const glm::vec3& size, MeshShapes::Detail detail);
    // The same shape's triangles kept on the CPU, for merging.
    const MeshData& Data(MeshShapes::Shape shape, const glm::vec3& size, MeshShapes::Detail detail);
    size_t Count() const { return meshes_.size(); }

private:
    using Key = std::tuple<MeshShapes::Shape, MeshShapes::Detail, float, float, float>;
    static Key KeyOf(MeshShapes::Shape shape, const glm::vec3& size, MeshShapes::Detail detail);

    std::map<Key, GpuMesh> meshes_;
    std::map<Key, MeshData> data_;
};

}
