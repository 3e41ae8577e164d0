/*
 * Checks geometry by measuring what the builders return, with no window opened. Shape names go
 * through Parse and Build at five detail levels, and the resulting vertices and indices are tested
 * for extent, centring, normals and winding. Letterbox cases compare a fitted rectangle and the
 * mapping of points into it. The interface cases collect triangles from UiGeometry in a vector,
 * then judge them by total area, by where their centres lie and by a few corners picked by
 * position in the list, so they depend on the order in which corners are written.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/gl/Letterbox.h"
#include "engine/render/gl/MeshShapes.h"
#include "engine/render/gl/UiGeometry.h"

using namespace engine;

namespace {

using Shape = MeshShapes::Shape;

// One row of the shape table. The size goes to Build, and the expected extent differs from it
// where the shape is built at unit size: a box of 3 x 2 x 1 still spans 1 x 1 x 1.
struct ShapeCase {
    const char* name;
    glm::vec3 size;
    glm::vec3 expectedExtent;  // what the built mesh spans before the renderer scales it
};

const char* DetailName(MeshShapes::Detail detail) {
    switch (detail) {
        case MeshShapes::Detail::Full: return "Full";
        case MeshShapes::Detail::Low: return "Low";
        case MeshShapes::Detail::Tiny: return "Tiny";
        case MeshShapes::Detail::Micro: return "Micro";
        case MeshShapes::Detail::Dot: return "Dot";
    }
    // Reached only by a value outside the five enumerators, since the switch has no default.
    return "";
}

// Combine pairs each of the 9 shape rows with each of the 5 details, giving 45 tests. Every detail
// of a shape must therefore keep the same extent, however few triangles it has.
class GlRenderMeshShapeTest : public ::testing::TestWithParam<std::tuple<ShapeCase, MeshShapes::Detail>> {};

TEST_P(GlRenderMeshShapeTest, SpansItsExtentsWithOutwardUnitNormals) {
    const auto& [c, detail] = GetParam();
    const auto shape = MeshShapes::Parse(c.name);
    // Has to stop the test on failure, because the optional is dereferenced on the next line.
    ASSERT_TRUE(shape.has_value());
    const MeshData mesh = MeshShapes::Build(*shape, c.size, detail);
    ASSERT_FALSE(mesh.indices.empty());
    // Whole triangles only: the winding loop reads i + 1 and i + 2 without a bound check of its
    // own on the index list.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    // The bounds start inside out, so the first vertex replaces both of them.
    glm::vec3 low(1e9f), high(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(high[axis] - low[axis], c.expectedExtent[axis], 1e-3f) << c.name << " axis " << axis;
        // The sum of both ends is twice the centre's offset, so a tolerance of 0.001 lets the
        // centre stray by 0.0005 at most.
        EXPECT_NEAR(high[axis] + low[axis], 0.0f, 1e-3f) << c.name << " is centred, axis " << axis;
    }

    // Every triangle turns its front (counter-clockwise as built) along its vertex normals.
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        // With at(), an index beyond the vertices throws and fails the test instead of reading
        // foreign memory.
        const MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
        const MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
        const MeshVertex& d = mesh.vertices.at(mesh.indices[i + 2]);
        const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        // The corner normals are summed because they can differ on a curved surface. Only the sign
        // counts, so the face vector is left unnormalised; a triangle without area gives 0 and
        // fails too.
        ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << c.name << " triangle " << i / 3;
    }
}

// Sized shapes come out at their real size; the rest at unit size for the renderer to scale.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GlRenderMeshShapeTest,
    ::testing::Combine(::testing::Values(ShapeCase{"box", {3, 2, 1}, {1, 1, 1}},
                      ShapeCase{"roundedBox", {3, 2, 1}, {3, 2, 1}},
                      ShapeCase{"roundedBox", {2, 0, 2}, {2, 0, 2}},
                      ShapeCase{"sphere", {2, 2, 2}, {1, 1, 1}},
                      ShapeCase{"capsule", {1, 3, 1}, {1, 3, 1}},
                      ShapeCase{"capsule", {1, 0.5f, 2}, {1, 1, 2}},  // never shorter than its width
                      ShapeCase{"cylinder", {1, 2, 1}, {1, 1, 1}},
                      ShapeCase{"cone", {1, 2, 1}, {1, 1, 1}},
                      ShapeCase{"torus", {2, 0.4f, 2}, {2, 0.4f, 2}}),
                       ::testing::Values(MeshShapes::Detail::Full, MeshShapes::Detail::Low,
                                         MeshShapes::Detail::Tiny, MeshShapes::Detail::Micro,
                                         MeshShapes::Detail::Dot)),
    [](const auto& info) {
        // Test names have to be unique. Shape and detail alone would repeat, since roundedBox and
        // capsule each appear twice in the table, so the index is appended.
        return std::string(std::get<0>(info.param).name) + DetailName(std::get<1>(info.param)) +
               std::to_string(info.index);
    });

TEST(GlRenderMeshShapes, LowerDetailsHaveFewerTrianglesForRoundShapesOnly) {
    for (const Shape shape : {Shape::RoundedBox, Shape::Sphere, Shape::Capsule, Shape::Cylinder, Shape::Cone,
                              Shape::Torus}) {
        EXPECT_TRUE(MeshShapes::HasDetailLevels(shape));
        // The largest possible count lets Full, the first level, pass the comparison below.
        size_t previous = SIZE_MAX;
        for (const auto detail : {MeshShapes::Detail::Full, MeshShapes::Detail::Low, MeshShapes::Detail::Tiny,
                                  MeshShapes::Detail::Micro, MeshShapes::Detail::Dot}) {
            const size_t count = MeshShapes::Build(shape, {1, 2, 1}, detail).indices.size();
            // Neighbouring levels may have equal counts; only an increase fails.
            EXPECT_LE(count, previous) << static_cast<int>(shape) << " at detail " << static_cast<int>(detail);
            previous = count;
        }
        // After the loop, previous holds the count for Dot, which must be under a quarter of the
        // count for Full. This catches levels that all come out the same, which the comparison
        // above would accept.
        EXPECT_LT(previous * 4, MeshShapes::Build(shape, {1, 2, 1}, MeshShapes::Detail::Full).indices.size())
            << static_cast<int>(shape);
    }
    EXPECT_FALSE(MeshShapes::HasDetailLevels(Shape::Box));
    EXPECT_FALSE(MeshShapes::HasDetailLevels(Shape::Plane));
}

TEST(GlRenderMeshShapes, PlaneFacesUpAndUnknownNamesAreRefused) {
    const MeshData plane = MeshShapes::Build(Shape::Plane, glm::vec3(1.0f));
    ASSERT_EQ(plane.indices.size(), 6u);
    for (const MeshVertex& v : plane.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    // Names are case-sensitive: "box" is accepted in the table above, "Box" is not.
    EXPECT_FALSE(MeshShapes::Parse("Box").has_value());
    EXPECT_FALSE(MeshShapes::Parse("").has_value());
    // Agrees with the extents above: a sphere of size 2 is built 1 wide and scaled later, while a
    // capsule of height 3 is built 3 high. Scaling a capsule from unit size would distort its
    // round ends.
    EXPECT_TRUE(MeshShapes::ScalesFromUnit(Shape::Sphere));
    EXPECT_FALSE(MeshShapes::ScalesFromUnit(Shape::Capsule));
}

// The fit takes the smaller of the two scales and halves what is left over. For 1000 x 1344 the
// height allows 1344 / 2688 = 0.5, the width becomes 1248 * 0.5 = 624, and each bar is (1000 -
// 624) / 2 = 188. For 624 x 2000 the bars are (2000 - 1344) / 2 = 328.
TEST(GlRenderLetterbox, KeepsTheReferenceAspectWithCentredBars) {
    struct Case {
        int width, height;
        Letterbox expected;
    };
    const std::vector<Case> cases{
        {1248, 2688, {0, 0, 1248, 2688}},   // exact
        {624, 1344, {0, 0, 624, 1344}},     // same aspect, half size
        {1000, 1344, {188, 0, 624, 1344}},  // too wide: bars left and right
        {624, 2000, {0, 328, 624, 1344}},   // too tall: bars above and below
        {0, 100, {0, 0, 0, 0}},             // minimised
    };
    for (const Case& c : cases) {
        const Letterbox box = Letterbox::Fit(c.width, c.height);
        EXPECT_EQ(box.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(box.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(box.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(box.height, c.expected.height) << c.width << "x" << c.height;
    }
}

// The area covers x from 188 up to, but not including, 188 + 624 = 812. The left edge therefore
// maps to 0, 500 maps to 312, and 812 already belongs to the right bar. With no bars above or
// below, y passes through unchanged.
TEST(GlRenderLetterbox, MapsDrawablePointsIntoTheAreaAndDropsBars) {
    const Letterbox box = Letterbox::Fit(1000, 1344);
    EXPECT_EQ(box.ToArea({188.0f, 10.0f}), glm::vec2(0.0f, 10.0f));
    EXPECT_EQ(box.ToArea({500.0f, 672.0f}), glm::vec2(312.0f, 672.0f));
    EXPECT_FALSE(box.ToArea({100.0f, 500.0f}).has_value());
    EXPECT_FALSE(box.ToArea({812.0f, 500.0f}).has_value());
}

// Sums half the absolute cross product of two edges per triangle. Winding has no effect, and
// overlapping triangles count twice, so an overlap shows up as too much area. An empty list gives
// 0.
float Area(const std::vector<UiVertex>& triangles) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec2 a = triangles[i + 1].position - triangles[i].position;
        const glm::vec2 b = triangles[i + 2].position - triangles[i].position;
        area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
    }
    return area;
}

// True when every triangle's centre lies in the given box of the unit square.
bool AllInside(const std::vector<UiVertex>& triangles, glm::vec2 min, glm::vec2 max) {
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec2 centre = (triangles[i].position + triangles[i + 1].position + triangles[i + 2].position) / 3.0f;
        if (centre.x < min.x || centre.y < min.y || centre.x > max.x || centre.y > max.y) return false;
    }
    // An empty list also ends here, so for a fill of amount 0 it is the area that shows nothing
    // was drawn.
    return true;
}

// A ray turning about the centre of a square sweeps area in proportion to its angle only at whole
// steps of 45 degrees. The amounts are therefore multiples of an eighth, which lets the expected
// area equal the amount: 0.125 is the triangle 0.5 * 0.5 * 0.5.
TEST(GlRenderUiGeometry, RadialFillCoversTheSweptPartFromItsOrigin) {
    using Method = Image::FillMethod;
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        float area;
        glm::vec2 min, max;  // where the filled part lies in the unit square
    };
    const std::vector<Case> cases{
        {0, true, 0.25f, 0.25f, {0, 0}, {0.5f, 0.5f}},      // bottom, clockwise: lower-left quarter
        {0, false, 0.25f, 0.25f, {0.5f, 0}, {1, 0.5f}},     // bottom, anticlockwise: lower-right
        {2, true, 0.25f, 0.25f, {0.5f, 0.5f}, {1, 1}},      // top, clockwise: upper-right
        {3, true, 0.5f, 0.5f, {0, 0.5f}, {1, 1}},           // left, clockwise: upper half
        {1, false, 0.125f, 0.125f, {0.5f, 0.5f}, {1, 1}},   // right, anticlockwise: an eighth
        {0, true, 0.75f, 0.75f, {0, 0}, {1, 1}},
        {0, true, 0.0f, 0.0f, {0, 0}, {1, 1}},
        {0, true, 1.0f, 1.0f, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<UiVertex> triangles;
        // A 1 x 1 rectangle without aspect keeping makes position and texture coordinate the same
        // number, which the exact comparison below relies on.
        UiGeometry::Filled({1, 1}, {0, 0}, false, Method::Radial360, c.origin, c.clockwise, c.amount, triangles);
        EXPECT_NEAR(Area(triangles), c.area, 1e-4f) << "origin " << c.origin << " amount " << c.amount;
        EXPECT_TRUE(AllInside(triangles, c.min, c.max)) << "origin " << c.origin << " amount " << c.amount;
        for (const UiVertex& v : triangles) EXPECT_EQ(v.uv, v.position);
    }
}

TEST(GlRenderUiGeometry, LinearFillsShowTheAmountFromTheirOrigin) {
    using Method = Image::FillMethod;
    std::vector<UiVertex> left, right, bottom, top;
    // Origin 0 fills from the left or the bottom, 1 from the right or the top. An amount of 0.3 of
    // 200 is 60 wide, so the left fill has an area of 60 * 100 = 6000 and the right one starts at
    // 200 - 60 = 140.
    UiGeometry::Filled({200, 100}, {0, 0}, false, Method::Horizontal, 0, true, 0.3f, left);
    UiGeometry::Filled({200, 100}, {0, 0}, false, Method::Horizontal, 1, true, 0.3f, right);
    UiGeometry::Filled({200, 100}, {0, 0}, false, Method::Vertical, 0, true, 1.5f, bottom);  // clamped to 1
    UiGeometry::Filled({200, 100}, {0, 0}, false, Method::Vertical, 1, true, 0.5f, top);
    EXPECT_NEAR(Area(left), 6000.0f, 0.1f);
    EXPECT_TRUE(AllInside(left, {0, 0}, {60, 100}));
    // Corner 2 of a quad is its upper right and corner 0 its lower left. The picture is cut at the
    // fill's edge, not squeezed into it: u ends at 0.3 here and starts at 0.7 for the right fill.
    EXPECT_NEAR(left[2].uv.x, 0.3f, 1e-5f);
    EXPECT_TRUE(AllInside(right, {140, 0}, {200, 100}));
    EXPECT_NEAR(right[0].uv.x, 0.7f, 1e-5f);
    EXPECT_NEAR(Area(bottom), 20000.0f, 0.1f);
    EXPECT_TRUE(AllInside(top, {0, 50}, {200, 100}));
}

TEST(GlRenderUiGeometry, SlicedKeepsCornersAndShrinksBordersThatDoNotFit) {
    // Borders left 10, top 20, right 30, bottom 40 of a 100 x 100 sprite.
    const glm::vec4 borders(10, 20, 30, 40);
    std::vector<UiVertex> wide;
    UiGeometry::Sliced({400, 300}, {100, 100}, borders, wide);
    // Nine slices of two triangles each, six corners per slice with none shared.
    ASSERT_EQ(wide.size(), 9u * 6u);
    EXPECT_NEAR(Area(wide), 400.0f * 300.0f, 0.5f);
    // The lower-left slice keeps its size and shows the sprite's lower-left corner.
    EXPECT_EQ(wide[0].position, glm::vec2(0, 0));
    // The corner is left border by bottom border, 10 x 40, and stays so although the rectangle is
    // larger than the sprite. Its texture coordinates are 10 / 100 and 40 / 100.
    EXPECT_EQ(wide[2].position, glm::vec2(10, 40));
    EXPECT_NEAR(wide[2].uv.x, 0.1f, 1e-5f);
    EXPECT_NEAR(wide[2].uv.y, 0.4f, 1e-5f);
    // The upper-right slice ends at the rectangle's corner with the sprite's.
    EXPECT_EQ(wide.back().position, glm::vec2(370, 300));
    // Fourth from the end is corner 2 of the last slice, its upper right. The very last corner is
    // the upper left, at 400 - 30 = 370.
    EXPECT_EQ(wide[wide.size() - 4].position, glm::vec2(400, 300));

    std::vector<UiVertex> narrow;
    UiGeometry::Sliced({20, 30}, {100, 100}, borders, narrow);  // borders sum to 40 across, 60 up
    EXPECT_NEAR(Area(narrow), 600.0f, 0.01f);
    EXPECT_TRUE(AllInside(narrow, {0, 0}, {20, 30}));
    // The borders shrink by 20 / 40 across and 30 / 60 up, both a half: left 10 becomes 5 and
    // bottom 40 becomes 20.
    EXPECT_EQ(narrow[2].position, glm::vec2(5, 20));  // halved to fit
}

TEST(GlRenderUiGeometry, PreserveAspectCentresTheSpriteInsideTheRectangle) {
    std::vector<UiVertex> quad;
    // The square sprite grows to the rectangle's height of 100, which leaves (300 - 100) / 2 = 100
    // free on either side.
    UiGeometry::Simple({300, 100}, {50, 50}, true, quad);
    ASSERT_EQ(quad.size(), 6u);
    EXPECT_EQ(quad[0].position, glm::vec2(100, 0));
    EXPECT_EQ(quad[2].position, glm::vec2(200, 100));
    std::vector<UiVertex> stretched;
    UiGeometry::Simple({300, 100}, {50, 50}, false, stretched);
    EXPECT_EQ(stretched[2].position, glm::vec2(300, 100));
}

// Screen axes per unit of the item's space: y runs down on the screen, up in the item.
TEST(GlRenderUiGeometry, TexelsPerPixelIsTheFewestLargestStepOverTheTriangles) {
    const glm::vec2 sprite(256, 128);
    const auto simple = [&](glm::vec2 size) {
        std::vector<UiVertex> quad;
        UiGeometry::Simple(size, sprite, false, quad);
        return quad;
    };
    std::vector<UiVertex> sliced;  // 64 x 32 corners around a middle stretched to 400 x 400
    // The size is 64 + 400 + 64 by 32 + 400 + 32. At half scale the middle shows 256 - 128 = 128
    // texels over 200 pixels across, 0.64, and 64 over 200 up, 0.32. The corners need 2 texels per
    // pixel. The larger axis counts within a triangle, then the smallest result over the
    // triangles, hence 0.64.
    UiGeometry::Sliced({528, 464}, sprite, {64, 32, 64, 32}, sliced);
    // At 45 degrees one pixel advances about 0.707 texels along each texture axis. The expected
    // value is that step per axis, not the combined length of 1.
    const float diagonal = std::sqrt(0.5f);
    const struct {
        const char* name;
        std::vector<UiVertex> triangles;
        glm::vec2 axisX, axisY;
        float expected;
    } cases[] = {
        {"its own size at scale 1", simple(sprite), {1, 0}, {0, -1}, 1.0f},
        {"its own size at scale 0.5", simple(sprite), {0.5f, 0}, {0, -0.5f}, 2.0f},
        {"squeezed across only: the larger step", simple({64, 128}), {1, 0}, {0, -1}, 4.0f},
        {"turned by 45 degrees", simple(sprite), {diagonal, diagonal}, {diagonal, -diagonal}, diagonal},
        {"nine slices: the stretched middle, 128 pixels over 200", sliced, {0.5f, 0}, {0, -0.5f}, 0.64f},
        {"nothing drawable", {}, {1, 0}, {0, -1}, INFINITY},
        {"a flat item", simple(sprite), {1, 0}, {2, 0}, INFINITY},
    };
    for (const auto& c : cases) {
        const float texels = UiGeometry::TexelsPerPixel(c.triangles, sprite, c.axisX, c.axisY);
        // The difference of two infinities is not a number, so these cases ask for infinity
        // directly. They are an empty list and an item whose two axes are parallel, leaving it no
        // area on the screen.
        if (std::isinf(c.expected)) EXPECT_TRUE(std::isinf(texels)) << c.name << ": " << texels;
        else EXPECT_NEAR(texels, c.expected, 1e-4f) << c.name;
    }
}

}
