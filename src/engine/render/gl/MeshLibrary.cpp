/*
 * Builds shape meshes on demand and caches them in two maps: triangles on the CPU, and GPU buffers
 * uploaded from those triangles. Both maps use the keys of KeyOf, so a GPU mesh and its CPU data
 * hold the same geometry. Entries stay until the library is destroyed, so returned references hold
 * for its lifetime.
 */
#include "engine/render/gl/MeshLibrary.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

namespace engine {

namespace {
GpuMesh Upload(const MeshData& data) {
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vertexArray);
    glBindVertexArray(mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // The vertex array records the index buffer binding, so it is released while that buffer is
    // still bound; unbinding the buffer first would leave the array without indices.
    glBindVertexArray(0);
    mesh.indexCount = static_cast<int>(data.indices.size());
    mesh.radius = data.radius;
    return mesh;
}
}

// The GL context that owns these objects must be current here.
MeshLibrary::~MeshLibrary() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
        glDeleteVertexArrays(1, &mesh.vertexArray);
    }
}

// Drops what does not change the geometry: for a shape that scales from unit, sizes 2x1x1 and
// 5x5x5 share the key 1x1x1.
MeshLibrary::Key MeshLibrary::KeyOf(MeshShapes::Shape shape, const glm::vec3& size, MeshShapes::Detail detail) {
    const glm::vec3 keySize = MeshShapes::ScalesFromUnit(shape) ? glm::vec3(1.0f) : size;
    if (!MeshShapes::HasDetailLevels(shape)) detail = MeshShapes::Detail::Full;
    return {shape, detail, keySize.x, keySize.y, keySize.z};
}

const GpuMesh& MeshLibrary::Get(MeshShapes::Shape shape, const glm::vec3& size, MeshShapes::Detail detail) {
    const Key key = KeyOf(shape, size, detail);
    auto found = meshes_.find(key);
    if (found == meshes_.end()) found = meshes_.emplace(key, Upload(Data(shape, size, detail))).first;
    return found->second;
}

const MeshData& MeshLibrary::Data(MeshShapes::Shape shape, const glm::vec3& size, MeshShapes::Detail detail) {
    const Key key = KeyOf(shape, size, detail);
    auto found = data_.find(key);
    if (found == data_.end()) {
        // Built from the key, not the arguments, so the first caller's size cannot end up in a
        // shared unit shape.
        const auto& [keyShape, keyDetail, x, y, z] = key;
        found = data_.emplace(key, MeshShapes::Build(keyShape, {x, y, z}, keyDetail)).first;
    }
    return found->second;
}

}
