/*
 * Checks how UI geometry is merged into draws and how rectangles are packed into a page. The
 * batching cases feed textured quads to a UiBatcher in paint order and read back which quads each
 * draw holds, using an index hidden in the vertex colour. The packing test places a run of sizes
 * and compares the accepted rectangles pair by pair, then tries sizes at and beyond the page
 * limits.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/gl/ShelfPacker.h"
#include "engine/render/gl/UiBatcher.h"

using namespace engine;

namespace {

struct Element {
    unsigned texture;
    glm::vec2 min, max;
};

// Two triangles covering the rectangle, their colour's red channel naming the element.
std::vector<UiBatcher::Vertex> QuadOf(const Element& e, int index) {
    // The index survives batching as a plain float, so the test can tell from any vertex which
    // element it came from.
    const glm::vec4 tag(static_cast<float>(index), 0.0f, 0.0f, 1.0f);
    const UiBatcher::Vertex a{e.min, {0, 0}, tag}, b{{e.max.x, e.min.y}, {1, 0}, tag}, c{e.max, {1, 1}, tag},
        d{{e.min.x, e.max.y}, {0, 1}, tag};
    return {a, b, c, a, c, d};
}

// One paint sequence and the draws it must produce. Numbers in draws are indexes into elements.
struct BatchCase {
    const char* name;
    std::vector<Element> elements;
    // Per draw in order: its texture and the elements it holds, in the order they are drawn.
    std::vector<std::pair<unsigned, std::vector<int>>> draws;
};

class GlRenderBatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(GlRenderBatchTest, MergesOnlyWhereTheDrawOrderOfOverlapsIsKept) {
    const BatchCase& c = GetParam();
    UiBatcher batcher;
    for (int frame = 0; frame < 2; ++frame) {  // the second frame reuses the first one's groups
        batcher.Clear();
        for (size_t i = 0; i < c.elements.size(); ++i) batcher.Add(c.elements[i].texture, QuadOf(c.elements[i], int(i)));
        const std::vector<UiBatcher::Draw>& draws = batcher.Finish();
        ASSERT_EQ(draws.size(), c.draws.size()) << c.name;
        // Running vertex offset: each draw must start where the one before ended, with no gap or
        // overlap.
        size_t next = 0;
        for (size_t d = 0; d < draws.size(); ++d) {
            EXPECT_EQ(draws[d].texture, c.draws[d].first) << c.name << " draw " << d;
            EXPECT_EQ(draws[d].first, next) << c.name << " draws are packed in order";
            std::vector<int> held;
            // Each quad is six vertices, so stepping by 6 reads one tag per element, in drawing
            // order.
            for (size_t v = draws[d].first; v < draws[d].first + draws[d].count; v += 6)
                held.push_back(static_cast<int>(batcher.Vertices()[v].color.r));
            EXPECT_EQ(held, c.draws[d].second) << c.name << " draw " << d;
            next += draws[d].count;
        }
        // The draws together must cover the whole vertex buffer, with nothing left over.
        EXPECT_EQ(next, batcher.Vertices().size());
    }
}

// Rows side by side: an image (texture 1) with its label (texture 2) on top.
std::vector<Element> LabelledRows(int rows) {
    std::vector<Element> elements;
    for (int r = 0; r < rows; ++r) {
        // Rows are 0.1 high and stacked at that distance, so neighbours share an edge. Row 1 has
        // its image from 0.1 to 0.2 and its label from 0.12 to 0.18.
        const float y = static_cast<float>(r) * 0.1f;
        elements.push_back({1, {0.0f, y}, {0.5f, y + 0.1f}});
        elements.push_back({2, {0.1f, y + 0.02f}, {0.4f, y + 0.08f}});
    }
    return elements;
}

// In the last case element 4 touches nothing, so it moves back past texture 3 and joins element 2,
// the latest draw of texture 1, not the earlier one with element 0. In the case before it, element
// 3 lies on element 2 and has to stay behind it in a draw of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlRenderBatchTest,
    ::testing::Values(
        BatchCase{"labelled rows that touch but do not overlap take two draws", LabelledRows(4),
                  {{1, {0, 2, 4, 6}}, {2, {1, 3, 5, 7}}}},
        BatchCase{"an element over a different texture is drawn after it",
                  {{1, {0, 0}, {1, 1}}, {2, {0.5f, 0.5f}, {2, 2}}, {1, {1.5f, 1.5f}, {3, 3}}},
                  {{1, {0}}, {2, {1}}, {1, {2}}}},
        BatchCase{"different textures never share a draw, even far apart",
                  {{1, {0, 0}, {1, 1}}, {2, {5, 5}, {6, 6}}},
                  {{1, {0}}, {2, {1}}}},
        BatchCase{"overlapping elements of one texture stay in their order in one draw",
                  {{3, {0, 0}, {1, 1}}, {3, {0.5f, 0.5f}, {1.5f, 1.5f}}, {3, {0, 0}, {2, 2}}},
                  {{3, {0, 1, 2}}}},
        BatchCase{"an element hops back over draws it does not touch only",
                  {{1, {0, 0}, {1, 1}}, {2, {0, 0}, {1, 1}}, {3, {4, 4}, {5, 5}}, {2, {4, 4}, {5, 5}}},
                  {{1, {0}}, {2, {1}}, {3, {2}}, {2, {3}}}},
        BatchCase{"an element joins the latest draw of its texture it may reach",
                  {{1, {0, 0}, {1, 1}}, {2, {0, 0}, {1, 1}}, {1, {0, 0}, {1, 1}}, {3, {4, 4}, {5, 5}},
                   {1, {6, 6}, {7, 7}}},
                  {{1, {0}}, {2, {1}}, {1, {2, 4}}, {3, {3}}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(GlRenderBatch, NothingAddedGivesNoDraws) {
    UiBatcher batcher;
    // An element without vertices must not open a draw.
    batcher.Add(1, {});
    EXPECT_TRUE(batcher.Finish().empty());
    EXPECT_TRUE(batcher.Vertices().empty());
}

TEST(GlRenderShelfPacker, PlacesDisjointRectanglesInsideThePageUntilItIsFull) {
    ShelfPacker packer(64, 32);
    struct Placed {
        glm::ivec2 at, size;
    };
    std::vector<Placed> placed;
    const glm::ivec2 sizes[] = {{20, 10}, {30, 9}, {20, 10}, {64, 12}, {10, 4}, {15, 8}, {40, 10}, {5, 3}};
    for (const glm::ivec2 size : sizes)
        if (const auto at = packer.Place(size.x, size.y)) placed.push_back({*at, size});
    // Enough rectangles must be accepted for the pairwise check to mean something.
    ASSERT_GE(placed.size(), 5u);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        EXPECT_GE(a.at.x, 0);
        EXPECT_GE(a.at.y, 0);
        EXPECT_LE(a.at.x + a.size.x, 64);
        EXPECT_LE(a.at.y + a.size.y, 32);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& b = placed[j];
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Sharing an edge is allowed: one at x = 0 with width 20 and one at x = 20 pass.
            const bool apart = a.at.x + a.size.x <= b.at.x || b.at.x + b.size.x <= a.at.x ||
                               a.at.y + a.size.y <= b.at.y || b.at.y + b.size.y <= a.at.y;
            EXPECT_TRUE(apart) << "rectangles " << i << " and " << j << " overlap";
        }
    }
    EXPECT_FALSE(packer.Place(64, 32).has_value()) << "no room left for a whole page";
    // These use a fresh packer each, so the answer depends on the size asked for and not on what
    // was placed before.
    EXPECT_FALSE(ShelfPacker(64, 32).Place(65, 1).has_value()) << "wider than the page";
    EXPECT_FALSE(ShelfPacker(64, 32).Place(0, 5).has_value());
    EXPECT_TRUE(ShelfPacker(64, 32).Place(64, 32).has_value()) << "exactly the page";
}

}
