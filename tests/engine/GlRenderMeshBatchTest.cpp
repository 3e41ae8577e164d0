/*
 * Exercises the batch that merges mesh parts into one world-space vertex and index list. Parts are
 * added with a model matrix and a sort order; Build then takes the eye's position, drops triangles
 * facing away, puts nearer parts first and splits long lit triangles when a light spacing is set.
 * The tests read the lists back and recompute area, winding, shared edges and facing on their own.
 * The choice of detail from size on screen is covered as well.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/MeshBatch.h"
#include "engine/render/gl/MeshShapes.h"

using namespace engine;

namespace {

using Shape = MeshShapes::Shape;
using Detail = MeshShapes::Detail;

// Normals use the inverse transpose so that they stay perpendicular under uneven scaling; this
// needs a model with no zero scale. A negative determinant, as from a scale of -1 on one axis,
// marks the part as mirrored. The part holds the mesh's address, so the mesh must outlive its use
// in the batch.
MeshBatch::Part PartOf(const MeshData& mesh, const glm::mat4& model, float order = 0.0f, bool lit = true) {
    const glm::mat3 linear(model);
    const bool mirrored = glm::determinant(linear) < 0.0f;
    return {&mesh, model, glm::transpose(glm::inverse(linear)), {1, 1, 1, 1}, 0.0f, lit, mirrored, order};
}

glm::vec3 Corner(const MeshBatch& batch, size_t index) { return batch.Vertices()[batch.Indices()[index]].position; }

float Area(const MeshBatch& batch) {
    float area = 0.0f;
    for (size_t i = 0; i < batch.Indices().size(); i += 3)
        area += 0.5f * glm::length(glm::cross(Corner(batch, i + 1) - Corner(batch, i), Corner(batch, i + 2) - Corner(batch, i)));
    return area;
}

// Each change of level is bracketed by a pair of sizes: 8 and 10, 19 and 21, 39 and 41, 95 and 97.
// A limit can move between its pair without failing here.
TEST(GlRenderDetail, FollowsTheSizeOnScreen) {
    const std::tuple<float, Detail> cases[] = {
        {0.5f, Detail::Dot},   {8.0f, Detail::Dot},   {10.0f, Detail::Micro}, {19.0f, Detail::Micro},
        {21.0f, Detail::Tiny}, {39.0f, Detail::Tiny}, {41.0f, Detail::Low},   {95.0f, Detail::Low},
        {97.0f, Detail::Full}, {2000.0f, Detail::Full},
    };
    for (const auto& [pixels, detail] : cases)
        EXPECT_EQ(MeshShapes::DetailFor(pixels), detail) << pixels << " pixels across";
}

TEST(GlRenderMeshBatch, PartsGoOutNearestFirstInWorldSpaceWithOneWinding) {
    const MeshData box = MeshShapes::Build(Shape::Box, glm::vec3(1.0f));
    const glm::mat4 near = glm::translate(glm::mat4(1.0f), {0, 0, 1});
    const glm::mat4 far = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, 10}), {-1, 1, 1});  // mirrored
    MeshBatch batch;
    // Added farthest first, so the expected output order can come only from sorting, not from the
    // order of the calls.
    batch.Add(PartOf(box, far, 10.0f));
    batch.Add(PartOf(box, near, 1.0f));
    batch.Build({0, 0, -1000});  // far enough to see the same face of both boxes
    ASSERT_EQ(batch.Triangles(), 2 * 2) << "one face of each box faces the eye";
    // The visible face lies half a unit from the box's centre, at z 0.5 for the nearer box, hence
    // a tolerance just above 0.5.
    EXPECT_NEAR(batch.Vertices().front().position.z, 1.0f, 0.51f) << "the nearer box first";
    EXPECT_NEAR(batch.Vertices().back().position.z, 10.0f, 0.51f);
    for (size_t i = 0; i < batch.Indices().size(); i += 3) {
        const glm::vec3 face = glm::cross(Corner(batch, i + 1) - Corner(batch, i), Corner(batch, i + 2) - Corner(batch, i));
        const glm::vec3 centre = (Corner(batch, i) + Corner(batch, i + 1) + Corner(batch, i + 2)) / 3.0f;
        // The first six indices are the nearer box's two triangles. Mirroring alone would turn the
        // farther box's triangles inwards, so the test below passes only if their winding is
        // reversed.
        const glm::vec3 boxCentre(0, 0, i < 6 ? 1.0f : 10.0f);
        EXPECT_GT(glm::dot(face, centre - boxCentre), 0.0f) << "triangle " << i / 3 << " faces out";
        EXPECT_GT(glm::dot(batch.Vertices()[batch.Indices()[i]].normal, face), 0.0f) << "normal and winding agree";
    }
}

TEST(GlRenderMeshBatch, LongLitTrianglesAreSplitWithoutCracksAndUnlitOnesKept) {
    const MeshData plane = MeshShapes::Build(Shape::Plane, glm::vec3(1.0f));
    const glm::mat4 floor = glm::scale(glm::mat4(1.0f), {40, 1, 30});
    const float spacing = 4.0f;
    MeshBatch batch;
    batch.SetLightSpacing(spacing);
    batch.Add(PartOf(plane, floor));
    batch.Build({0, 10, 0});
    // Integer division makes this 2 * 10 * 7 / 2 = 70, a loose lower limit where the unsplit plane
    // has 2.
    EXPECT_GT(batch.Triangles(), 2 * (40 / 4) * (30 / 4) / 2);
    EXPECT_NEAR(Area(batch), 1200.0f, 0.5f) << "the same surface";
    // Without cracks, every inner edge is shared by two triangles and only the rim's edges stand alone.
    std::map<std::tuple<float, float, float, float>, int> edges;
    for (size_t i = 0; i < batch.Indices().size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            glm::vec3 a = Corner(batch, i + e), b = Corner(batch, i + (e + 1) % 3);
            // Within 20 units of the eye the spacing holds; farther it grows with the distance.
            const float distance = glm::length(0.5f * (a + b) - glm::vec3(0, 10, 0));
            // At the floor's corner (20, 0, 15) the eye is about 26.9 away, so an edge there may
            // be about 4 * 26.9 / 20 = 5.4 long.
            EXPECT_LE(glm::length(b - a), spacing * std::max(1.0f, distance / 20.0f) + 1e-4f);
            // Two triangles sharing an edge walk it in opposite directions; sorting the ends gives
            // both the same key. The keys compare floats exactly, so shared corners must match to
            // the last bit. Height is left out because the floor is flat.
            if (std::tie(a.x, a.z) > std::tie(b.x, b.z)) std::swap(a, b);
            ++edges[{a.x, a.z, b.x, b.z}];
        }
    float rim = 0.0f;
    for (const auto& [edge, count] : edges) {
        const auto& [ax, az, bx, bz] = edge;
        EXPECT_LE(count, 2);
        // Where one side of an edge is split and the other is not, the pieces find no partner and
        // add to this sum, pushing it past the outline's 2 * (40 + 30) = 140.
        if (count == 1) rim += std::hypot(bx - ax, bz - az);
    }
    EXPECT_NEAR(rim, 140.0f, 0.01f) << "only the outline is open";

    batch.Clear();
    batch.Add(PartOf(plane, floor, 0.0f, false));
    batch.Build({0, 10, 0});
    EXPECT_EQ(batch.Triangles(), 2) << "an unlit surface needs no split";
    batch.Build({0, -10, 0});
    EXPECT_EQ(batch.Triangles(), 0) << "seen from below, the plane faces away";
}

TEST(GlRenderMeshBatch, KeepsExactlyTheTrianglesThatFaceTheEye) {
    const MeshData sphere = MeshShapes::Build(Shape::Sphere, glm::vec3(1.0f), Detail::Low);
    const glm::mat4 model = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    // The scaled sphere has radius 1, so the last eye is only 0.2 above it and sees roughly a
    // twelfth of the surface.
    for (const glm::vec3 eye : {glm::vec3(0, 0, 5), glm::vec3(3, 4, -2), glm::vec3(0, 1.2f, 0)}) {
        MeshBatch batch;
        // No light spacing is set, so this lit sphere stays unsplit and its triangles can be
        // counted one for one.
        batch.Add(PartOf(sphere, model));
        batch.Build(eye);
        int facing = 0;
        for (size_t i = 0; i < sphere.indices.size(); i += 3) {
            // The factor 2 repeats the model's scale by hand, keeping the expected count
            // independent of the batch's own transform.
            const glm::vec3 a = 2.0f * sphere.vertices[sphere.indices[i]].position;
            const glm::vec3 b = 2.0f * sphere.vertices[sphere.indices[i + 1]].position;
            const glm::vec3 c = 2.0f * sphere.vertices[sphere.indices[i + 2]].position;
            if (glm::dot(glm::cross(b - a, c - a), eye - a) > 0.0f) ++facing;
        }
        EXPECT_EQ(batch.Triangles(), facing);
        EXPECT_LT(batch.Triangles(), static_cast<int>(sphere.indices.size() / 3));
        EXPECT_LE(batch.Vertices().size(), sphere.vertices.size()) << "only the kept triangles' corners";
        // Dropping unused vertices renumbers the rest, so each index must point into the shortened
        // list.
        for (uint32_t index : batch.Indices()) EXPECT_LT(index, batch.Vertices().size());
    }
}

}
