#pragma once
#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct MeshData;

// Plain-coloured opaque parts merged on the CPU into one world-space mesh, so that every
// character, desk and piece of scenery of a frame goes out in one draw call. Triangles that face
// away from the eye are left out (the GPU would cull them). Lit triangles longer than the light
// spacing are split, so that lights evaluated per vertex still fall smoothly across large
// surfaces such as floors and walls.
class MeshBatch {
public:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        uint32_t color;  // RGBA8, red in the lowest byte
        float emission;
        float lit;  // 1 for lit materials, 0 for unlit ones
    };
    struct Part {
        const MeshData* mesh;
        glm::mat4 model;
        glm::mat3 normalMatrix;
        glm::vec4 color;
        float emission;
        bool lit;
        bool mirrored;
        float order;  // parts go out in rising order: nearest first, so hidden pixels are skipped early
    };

    // Edge length above which lit triangles are split near the eye (more far from it); 0 (the
    // default) splits nothing.
    void SetLightSpacing(float spacing) { lightSpacing_ = spacing; }
    void Clear();
    void Add(const Part& part);
    // Sorts the parts and builds the merged mesh of what faces the eye (world space).
    void Build(const glm::vec3& eye);

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    int Triangles() const { return static_cast<int>(indices_.size() / 3); }
    bool Empty() const { return parts_.empty(); }

private:
    void Append(const Part& part);
    bool TooLong(const Vertex& a, const Vertex& b) const;
    void Split(const Vertex& a, const Vertex& b, const Vertex& c, int depth);
    void Emit(const Vertex& a, const Vertex& b, const Vertex& c);

    float lightSpacing_ = 0.0f;
    glm::vec3 eye_{0.0f};
    std::vector<Part> parts_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Vertex> scratch_;  // the part's vertices in world space
    std::vector<uint32_t> remap_;   // their places in vertices_
};

}
