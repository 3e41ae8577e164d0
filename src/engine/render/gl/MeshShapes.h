#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Triangles of a built-in shape, centred on the origin. Each triangle's corners run so that
// cross(b - a, c - a) points out of the surface.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    float radius = 0.0f;  // of the smallest sphere about the origin holding every vertex
};

// The built-in shapes. Shapes that keep their look when stretched are built once at unit size and
// scaled by the renderer; the others (rounded corners, caps, rings) are built at their real size.
class MeshShapes {
public:
    enum class Shape { Box, RoundedBox, Sphere, Capsule, Cylinder, Cone, Plane, Torus };
    // Lower details are for shapes that cover fewer pixels on screen.
    enum class Detail { Full, Low, Tiny, Micro, Dot };

    static std::optional<Shape> Parse(const std::string& name);
    static bool ScalesFromUnit(Shape shape);
    // Flat-sided shapes look the same at any detail.
    static bool HasDetailLevels(Shape shape);
    // The detail that keeps a round outline within about half a pixel of the true curve, for a
    // shape this many pixels across on screen.
    static Detail DetailFor(float pixelsAcross);
    // The shape with the given extents; size is ignored for shapes that scale from unit size.
    static MeshData Build(Shape shape, const glm::vec3& size, Detail detail = Detail::Full);
};

}
