/*
 * Checks that clipping a triangle list to a rectangle keeps the right region and interpolates its
 * attributes. Texture coordinates and colours are set by linear formulas of the position, so
 * whatever new corners the clipper makes, their expected values can be computed from where they
 * lie. Comparing the area and the bounds together avoids fixing how the result is cut into
 * triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/gl/UiClipper.h"

using namespace engine;

namespace {

using Vertex = UiClipper::Vertex;

// A quad whose texture coordinates and colour are linear in the position, so any correctly
// interpolated point can be checked against the formulas below.
glm::vec2 UvAt(glm::vec2 p) { return {p.x / 100.0f, p.y / 50.0f}; }
glm::vec4 ColorAt(glm::vec2 p) { return {p.x / 200.0f, 1.0f, p.y / 200.0f, 1.0f}; }

// Two triangles sharing the diagonal from min to max, so a clip edge can cross the inner diagonal
// as well as the outline.
std::vector<Vertex> Quad(glm::vec2 min, glm::vec2 max) {
    const auto at = [](glm::vec2 p) { return Vertex{p, UvAt(p), ColorAt(p)}; };
    const Vertex a = at(min), b = at({max.x, min.y}), c = at(max), d = at({min.x, max.y});
    return {a, b, c, a, c, d};
}

float Area(const std::vector<Vertex>& triangles) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec2 u = triangles[i + 1].position - triangles[i].position;
        const glm::vec2 v = triangles[i + 2].position - triangles[i].position;
        // Half the cross product of two sides. The absolute value makes winding irrelevant, and
        // triangles that overlapped would be counted twice and push the sum over the expected
        // area.
        area += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return area;
}

struct ClipCase {
    const char* name;
    glm::vec2 quadMin, quadMax, clipMin, clipMax;
    float area;  // of the kept part
};

class GlRenderClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(GlRenderClipTest, KeepsExactlyThePartInsideWithInterpolatedAttributes) {
    const ClipCase& c = GetParam();
    std::vector<Vertex> out{Vertex{}};  // stale content is replaced
    UiClipper::Clip(Quad(c.quadMin, c.quadMax), c.clipMin, c.clipMax, out);
    ASSERT_EQ(out.size() % 3, 0u) << c.name;
    EXPECT_NEAR(Area(out), c.area, 0.01f) << c.name;
    for (const Vertex& v : out) {
        // The small margin allows for float rounding at the cut.
        EXPECT_GE(v.position.x, c.clipMin.x - 1e-4f) << c.name;
        EXPECT_LE(v.position.x, c.clipMax.x + 1e-4f) << c.name;
        EXPECT_GE(v.position.y, c.clipMin.y - 1e-4f) << c.name;
        EXPECT_LE(v.position.y, c.clipMax.y + 1e-4f) << c.name;
        const glm::vec2 uv = UvAt(v.position);
        const glm::vec4 color = ColorAt(v.position);
        EXPECT_NEAR(v.uv.x, uv.x, 1e-4f) << c.name;
        EXPECT_NEAR(v.uv.y, uv.y, 1e-4f) << c.name;
        EXPECT_NEAR(v.color.r, color.r, 1e-4f) << c.name;
        EXPECT_NEAR(v.color.b, color.b, 1e-4f) << c.name;
    }
}

// The top cut leaves y from 10 to 30 of a quad 50 wide, so 50 x 20 = 1000. The corner leaves 20 x
// 10 = 200. In the last case quad and clip share only the line x = 60, which has no area.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlRenderClipTest,
    ::testing::Values(ClipCase{"inside", {10, 10}, {60, 40}, {0, 0}, {100, 100}, 1500.0f},
                      ClipCase{"outside", {10, 10}, {60, 40}, {70, 0}, {100, 100}, 0.0f},
                      ClipCase{"cut at the top", {10, 10}, {60, 40}, {0, 0}, {100, 30}, 1000.0f},
                      ClipCase{"cut on every side", {0, 0}, {100, 100}, {20, 30}, {70, 60}, 1500.0f},
                      ClipCase{"corner", {0, 0}, {100, 100}, {80, 90}, {200, 200}, 200.0f},
                      ClipCase{"touching edge", {10, 10}, {60, 40}, {60, 0}, {100, 100}, 0.0f}),
    [](const ::testing::TestParamInfo<ClipCase>& info) {
        // gtest names may not contain spaces, so "cut at the top" becomes "cut_at_the_top".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

}
