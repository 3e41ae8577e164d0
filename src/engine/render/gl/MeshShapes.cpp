/*
 * Turns a built-in shape, a size and a detail level into vertices and indices. Build hands over to
 * BuildShape, which picks a row of tessellation counts and one generator function; the generator
 * fills a Builder, and Build then measures the finished mesh's radius. Generators lay out points
 * and normals and leave winding to Builder::Triangle, which works it out from the normals, so a
 * wrong normal also turns triangles the wrong way. Round shapes repeat their first column of
 * vertices at the end, because the texture coordinate is 0 on one side of the seam and 1 on the
 * other.
 */
#include "engine/render/gl/MeshShapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {
// The counts are spans, not vertices: loops run from 0 to the count inclusive, so 20 segments give
// 21 vertices per row. Generators divide by these values, so none may be 0.
struct Tessellation {
    int segments;     // around the axis of round shapes
    int sphereRings;
    int capRings;     // per hemisphere of a capsule
    int tubeSegments; // around the tube of a torus
    int cornerSteps;  // per rounded edge of a rounded box
};

// A full sphere is 13 rows of 21 vertices; its 12 x 20 quads make 480 triangles, of which 40
// collapse at the poles, leaving 440.
constexpr Tessellation kFull{20, 12, 5, 12, 2};
constexpr Tessellation kLow{12, 6, 2, 8, 1};
constexpr Tessellation kTiny{8, 4, 1, 4, 1};
constexpr Tessellation kMicro{8, 4, 1, 4, 1};  // as tiny, but rounded boxes lose their corners
// With 4 segments and 2 rings the sphere becomes an octahedron of 8 triangles.
constexpr Tessellation kDot{4, 2, 1, 4, 1};
constexpr float kCornerRadius = 0.2f;  // of the box's smallest extent

// Below these widths on screen the lower tessellations stray from the true outline by under about
// a pixel and a half (a circle of n segments misses it by r (1 - cos(pi / n))); rounded corners
// are then a pixel or two and drop out.
constexpr float kLowDetailPixels = 96.0f;
// Just under this width r is 20 and a circle has 8 segments, so the miss is 20 x (1 - cos 22.5°),
// about 1.5 pixels.
constexpr float kTinyDetailPixels = 40.0f;
constexpr float kMicroDetailPixels = 20.0f;
// Here r is 4.5 with 4 segments: 4.5 x (1 - cos 45°) is about 1.3 pixels.
constexpr float kDotDetailPixels = 9.0f;

// Gathers one mesh. Vertices must be added before the triangles that name them, since Triangle
// reads their positions and normals back.
class Builder {
public:
    // Normalizes here, so callers may pass a normal of any length but zero, as the cone does.
    uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
        mesh_.vertices.push_back({position, glm::normalize(normal), uv});
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }

    // Corners in any order: the triangle is turned to face along its vertices' normals.
    // Triangles without area (poles, collapsed rings) are left out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh_.vertices;
        const glm::vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // The cross product is twice the triangle's area, so this drops areas below about 5e-8.
        // The limit is absolute and does not scale with the shape.
        if (glm::dot(face, face) < 1e-14f) return;
        // The sum is left unnormalized because only the sign of the dot product counts.
        const glm::vec3 normal = v[a].normal + v[b].normal + v[c].normal;
        if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    // Corners must follow the outline, as the split runs from a to c. The halves are checked
    // separately, so a quad with one edge collapsed at a pole still gives its one real triangle.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Quads between consecutive rows of a grid of (columns + 1) vertices per row, starting at first.
    void Grid(uint32_t first, int rows, int columns) {
        const auto stride = static_cast<uint32_t>(columns + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // With 4 columns the stride is 5, so row 1, column 2 starts at first + 7 and joins
                // vertices 7, 8, 13 and 12 counted from first.
                const uint32_t a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
                Quad(a, a + 1, a + stride + 1, a + stride);
            }
    }

    uint32_t Next() const { return static_cast<uint32_t>(mesh_.vertices.size()); }
    // Moves the mesh out, so it has to be the last call on a builder.
    MeshData Take() { return std::move(mesh_); }

private:
    MeshData mesh_;
};

struct Face {
    glm::vec3 normal, right, up;  // right and up as seen from outside, for texture coordinates
};

// Right cross up points into the box on these six faces, so corners taken in the order right, then
// up, wind inwards until Triangle swaps them.
constexpr std::array<Face, 6> kFaces{{
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
}};

glm::vec2 AngleVector(float angle) { return {std::cos(angle), std::sin(angle)}; }

// Faces share no vertices, which keeps the normals flat and the edges hard: 24 vertices and 12
// triangles.
MeshData Box(const glm::vec3& size) {
    Builder b;
    for (const Face& f : kFaces) {
        const uint32_t first = b.Next();
        for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            const glm::vec3 p = 0.5f * size * (f.normal + corner.x * f.right + corner.y * f.up);
            b.Add(p, f.normal, 0.5f * (corner + 1.0f));
        }
        b.Quad(first, first + 1, first + 2, first + 3);
    }
    return b.Take();
}

// Grid coordinates along one face axis: dense inside the rounded bands, one span across the flat middle.
std::vector<float> RoundedAxis(float half, float radius, const Tessellation& t) {
    // For half 0.5, radius 0.2 and 2 steps this gives -0.5, -0.4, -0.3, 0.3, 0.4, 0.5.
    std::vector<float> steps;
    for (int i = 0; i <= t.cornerSteps; ++i) steps.push_back(-half + radius * static_cast<float>(i) / t.cornerSteps);
    for (int i = 0; i <= t.cornerSteps; ++i)
        steps.push_back(half - radius + radius * static_cast<float>(i) / t.cornerSteps);
    return steps;
}

// Each face grid of the box is pushed onto the inner box and out again by the corner radius.
MeshData RoundedBox(const glm::vec3& size, const Tessellation& t) {
    const glm::vec3 half = 0.5f * glm::abs(size);
    // This is 0.4 of the smallest half extent, so the inner box keeps at least 0.6 of each half
    // extent and the flat middle cannot vanish.
    const float radius = kCornerRadius * 2.0f * std::min({half.x, half.y, half.z});
    // With no radius the point on the box and its core would coincide, leaving no direction to
    // normalize below.
    if (radius < 1e-5f) return Box(2.0f * half);
    const glm::vec3 inner = half - radius;
    Builder b;
    for (const Face& f : kFaces) {
        // The axes are unit vectors along x, y or z, so the dot product with the absolute axis
        // just picks that component of half.
        const float halfRight = glm::dot(glm::abs(f.right), half);
        const float halfUp = glm::dot(glm::abs(f.up), half);
        const float halfOut = glm::dot(glm::abs(f.normal), half);
        const auto across = RoundedAxis(halfRight, radius, t);
        const auto along = RoundedAxis(halfUp, radius, t);
        const uint32_t first = b.Next();
        for (float t : along)
            for (float s : across) {
                const glm::vec3 onBox = f.normal * halfOut + f.right * s + f.up * t;
                // On a unit cube the corner (0.5, 0.5, 0.5) clamps to (0.3, 0.3, 0.3) and is
                // pushed back 0.2 along the diagonal to about 0.415 on each axis. A point in the
                // flat middle differs from its core only along the face normal, so it stays on the
                // face.
                const glm::vec3 core = glm::clamp(onBox, -inner, inner);
                const glm::vec3 normal = glm::normalize(onBox - core);
                const glm::vec2 uv(0.5f + 0.5f * s / halfRight, 0.5f + 0.5f * t / halfUp);
                b.Add(core + radius * normal, normal, uv);
            }
        b.Grid(first, static_cast<int>(along.size()) - 1, static_cast<int>(across.size()) - 1);
    }
    return b.Take();
}

// Rows run from the top pole down. A pole is a whole row of vertices at one point, so that they
// can carry different u values.
MeshData UnitSphere(const Tessellation& t) {
    Builder b;
    for (int ring = 0; ring <= t.sphereRings; ++ring) {
        const float theta = glm::pi<float>() * static_cast<float>(ring) / t.sphereRings;
        for (int seg = 0; seg <= t.segments; ++seg) {
            const glm::vec2 around = AngleVector(glm::two_pi<float>() * static_cast<float>(seg) / t.segments);
            const glm::vec3 n(std::sin(theta) * around.x, std::cos(theta), std::sin(theta) * around.y);
            b.Add(0.5f * n, n,
                  {static_cast<float>(seg) / t.segments, 1.0f - static_cast<float>(ring) / t.sphereRings});
        }
    }
    b.Grid(0, t.sphereRings, t.segments);
    return b.Take();
}

// A flat disc at height y facing up or down.
void Cap(Builder& b, float y, float radius, bool up, const Tessellation& t) {
    // The cap has its own rim vertices because its normal is vertical while the side's points
    // outwards; sharing them would smooth the edge away.
    const glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    const uint32_t centre = b.Add({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    for (int seg = 0; seg <= t.segments; ++seg) {
        const glm::vec2 around = AngleVector(glm::two_pi<float>() * static_cast<float>(seg) / t.segments);
        b.Add({radius * around.x, y, radius * around.y}, normal, 0.5f + 0.5f * around);
    }
    for (int seg = 0; seg < t.segments; ++seg)
        b.Triangle(centre, centre + 1 + static_cast<uint32_t>(seg), centre + 2 + static_cast<uint32_t>(seg));
}

MeshData UnitCylinder(const Tessellation& t) {
    Builder b;
    // Two rows of vertices, bottom then top, form the side as a grid one row high.
    for (float y : {-0.5f, 0.5f})
        for (int seg = 0; seg <= t.segments; ++seg) {
            const float u = static_cast<float>(seg) / t.segments;
            const glm::vec2 around = AngleVector(glm::two_pi<float>() * u);
            b.Add({0.5f * around.x, y, 0.5f * around.y}, {around.x, 0.0f, around.y}, {u, y + 0.5f});
        }
    b.Grid(0, 1, t.segments);
    Cap(b, 0.5f, 0.5f, true, t);
    Cap(b, -0.5f, 0.5f, false, t);
    return b.Take();
}

// Base of radius 0.5 at y -0.5, apex at y 0.5; the apex has one vertex per side for smooth shading.
MeshData UnitCone(const Tessellation& t) {
    Builder b;
    for (int seg = 0; seg <= t.segments; ++seg) {
        const float u = static_cast<float>(seg) / t.segments;
        const glm::vec2 around = AngleVector(glm::two_pi<float>() * u);
        // The side falls 1 in height over 0.5 in radius, so its normal leans up by 0.5 for 1
        // outwards.
        const glm::vec3 normal(around.x, 0.5f, around.y);
        b.Add({0.5f * around.x, -0.5f, 0.5f * around.y}, normal, {u, 0.0f});
        b.Add({0.0f, 0.5f, 0.0f}, normal, {u, 1.0f});
    }
    // Base vertices have even indices and apex vertices odd ones, so side 0 is 0, 2, 1. One
    // triangle per side is enough, as the apex edge has no length.
    for (uint32_t seg = 0; seg < static_cast<uint32_t>(t.segments); ++seg) b.Triangle(2 * seg, 2 * seg + 2, 2 * seg + 1);
    Cap(b, -0.5f, 0.5f, false, t);
    return b.Take();
}

MeshData UnitPlane() {
    Builder b;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        b.Add({0.5f * corner.x, 0.0f, 0.5f * corner.y}, up, 0.5f * (corner + 1.0f));
    b.Quad(0, 1, 2, 3);
    return b.Take();
}

// Stretches depth from the x extent the shape was built with to the z extent asked for.
void StretchDepth(MeshData& mesh, float factor) {
    // A zero factor would divide by zero in the normals, so such a mesh keeps its round depth.
    if (factor <= 0.0f || factor == 1.0f) return;
    for (MeshVertex& v : mesh.vertices) {
        v.position.z *= factor;
        // Normals divide where positions multiply, to stay perpendicular to the stretched surface:
        // with factor 2, (0.71, 0, 0.71) becomes about (0.89, 0, 0.45).
        v.normal = glm::normalize(glm::vec3(v.normal.x, v.normal.y, v.normal.z / factor));
    }
}

// Upright along y: a cylinder of diameter size.x closed by two half spheres, size.y tall in all.
MeshData Capsule(const glm::vec3& size, const Tessellation& t) {
    const float radius = 0.5f * size.x;
    // Half the length of the straight part. A size of (1, 2) gives radius 0.5 and body 0.5; one
    // shorter than it is wide gives a sphere of diameter size.x.
    const float body = std::max(0.0f, 0.5f * size.y - radius);
    Builder b;
    int rows = 0;
    for (int half = 0; half < 2; ++half)
        for (int ring = 0; ring <= t.capRings; ++ring, ++rows) {
            // The first half runs from the top pole to the equator, the second from the equator to
            // the bottom pole. The equator is therefore made twice, at +body and -body, and the
            // grid row between the two copies becomes the straight side.
            const float theta = glm::half_pi<float>() * static_cast<float>(ring + half * t.capRings) / t.capRings;
            const float centreY = half == 0 ? body : -body;
            for (int seg = 0; seg <= t.segments; ++seg) {
                const float u = static_cast<float>(seg) / t.segments;
                const glm::vec2 around = AngleVector(glm::two_pi<float>() * u);
                const glm::vec3 n(std::sin(theta) * around.x, std::cos(theta), std::sin(theta) * around.y);
                const glm::vec3 p = radius * n + glm::vec3(0.0f, centreY, 0.0f);
                b.Add(p, n, {u, size.y > 0.0f ? p.y / size.y + 0.5f : 0.5f});
            }
        }
    b.Grid(0, rows - 1, t.segments);
    MeshData mesh = b.Take();
    // Built round from size.x, then squeezed: a size of (1, 2, 0.5) gives a factor of 0.5.
    StretchDepth(mesh, size.x > 0.0f ? size.z / size.x : 1.0f);
    return mesh;
}

// A ring around y: size.x across the outside, size.y thick.
MeshData Torus(const glm::vec3& size, const Tessellation& t) {
    const float tube = 0.5f * size.y;
    // A size of (1, 0.2) gives tube 0.1 and ring 0.4, reaching 0.5. The lower bound stops a thick
    // tube from crossing the axis, at the price of a wider ring: (1, 0.8) comes out 1.6 across.
    const float ring = std::max(0.5f * size.x - tube, tube);
    Builder b;
    for (int seg = 0; seg <= t.segments; ++seg) {
        const float u = static_cast<float>(seg) / t.segments;
        const glm::vec2 around = AngleVector(glm::two_pi<float>() * u);
        for (int step = 0; step <= t.tubeSegments; ++step) {
            const float v = static_cast<float>(step) / static_cast<float>(t.tubeSegments);
            const glm::vec2 section = AngleVector(glm::two_pi<float>() * v);
            const glm::vec3 n(section.x * around.x, section.y, section.x * around.y);
            const float reach = ring + tube * section.x;
            b.Add({reach * around.x, tube * section.y, reach * around.y}, n, {u, v});
        }
    }
    b.Grid(0, t.segments, t.tubeSegments);
    MeshData mesh = b.Take();
    StretchDepth(mesh, size.x > 0.0f ? size.z / size.x : 1.0f);
    return mesh;
}

MeshData BuildShape(MeshShapes::Shape shape, const glm::vec3& size, MeshShapes::Detail detail) {
    using Shape = MeshShapes::Shape;
    using Detail = MeshShapes::Detail;
    // Indexed by the enum's value, so the order must match Detail.
    static constexpr const Tessellation* kByDetail[] = {&kFull, &kLow, &kTiny, &kMicro, &kDot};
    const Tessellation& t = *kByDetail[static_cast<int>(detail)];
    switch (shape) {
        case Shape::Box: return Box(glm::vec3(1.0f));
        // The comparison relies on Detail being declared from finest to coarsest. The plain box is
        // made at real size because the renderer does not scale this shape.
        case Shape::RoundedBox: return detail >= Detail::Micro ? Box(glm::abs(size)) : RoundedBox(size, t);
        case Shape::Sphere: return UnitSphere(t);
        case Shape::Capsule: return Capsule(size, t);
        case Shape::Cylinder: return UnitCylinder(t);
        case Shape::Cone: return UnitCone(t);
        case Shape::Plane: return UnitPlane();
        case Shape::Torus: return Torus(size, t);
    }
    return Box(glm::vec3(1.0f));
}
}

// Names must match exactly, including case; an unknown one gives nullopt.
std::optional<MeshShapes::Shape> MeshShapes::Parse(const std::string& name) {
    static const std::array<std::pair<const char*, Shape>, 8> kNames{{
        {"box", Shape::Box},
        {"roundedBox", Shape::RoundedBox},
        {"sphere", Shape::Sphere},
        {"capsule", Shape::Capsule},
        {"cylinder", Shape::Cylinder},
        {"cone", Shape::Cone},
        {"plane", Shape::Plane},
        {"torus", Shape::Torus},
    }};
    for (const auto& [text, shape] : kNames)
        if (name == text) return shape;
    return std::nullopt;
}

bool MeshShapes::HasDetailLevels(Shape shape) { return shape != Shape::Box && shape != Shape::Plane; }

// Must agree with BuildShape: the shapes named here are the ones whose generators take the size.
bool MeshShapes::ScalesFromUnit(Shape shape) {
    return shape != Shape::RoundedBox && shape != Shape::Capsule && shape != Shape::Torus;
}

// Limits are tested from the smallest up, so 15 pixels passes the first test and stops at Micro. A
// width equal to a limit gets the finer level.
MeshShapes::Detail MeshShapes::DetailFor(float pixelsAcross) {
    if (pixelsAcross < kDotDetailPixels) return Detail::Dot;
    if (pixelsAcross < kMicroDetailPixels) return Detail::Micro;
    if (pixelsAcross < kTinyDetailPixels) return Detail::Tiny;
    return pixelsAcross < kLowDetailPixels ? Detail::Low : Detail::Full;
}

MeshData MeshShapes::Build(Shape shape, const glm::vec3& size, Detail detail) {
    MeshData mesh = BuildShape(shape, size, detail);
    // Measured after any stretching, so it fits the final vertices: a unit box gives about 0.87.
    for (const MeshVertex& vertex : mesh.vertices) mesh.radius = std::max(mesh.radius, glm::length(vertex.position));
    return mesh;
}

}
