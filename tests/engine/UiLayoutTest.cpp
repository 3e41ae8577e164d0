/*
 * Checks the numbers behind UI layout: the canvas scale for a screen size, rectangles derived from
 * anchors, pivot, size and node transforms, and the places that layout groups give their children.
 * Expected values are canvas rectangles, a lower-left origin and a size with y growing upwards,
 * read back through CanvasRect. Rectangles without a group can be read as soon as they are set up,
 * while the group tests must run UiSystem::LayoutPass first. Screen size is static, so both
 * fixtures put it back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }
    void TearDown() override { Screen::SetSize(1248, 2688); }

    // The default weight of 0 scales by width alone, which keeps the canvas 1248 units wide
    // whatever the screen height.
    Canvas* MakeCanvas(float match = 0.0f) {
        Node* node = scene.CreateNode("Canvas");
        auto* canvas = node->AddComponent<Canvas>();
        canvas->matchWidthOrHeight = match;
        return canvas;
    }

    // The anchors span a part of the parent, size is added to that span, and position moves the
    // pivot from its matching point in the span. With equal anchors the span is empty and size is
    // the full size.
    RectTransform* MakeRect(Node* parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 size,
                            glm::vec2 position) {
        Node* node = scene.CreateNode("Rect", parent);
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->pivot = pivot;
        rect->sizeDelta = size;
        rect->SetAnchoredPosition(position);
        return rect;
    }

    Scene scene;
};

// Tolerances are in canvas units or pixels. Callers pass a wider one where the expected numbers
// are themselves rounded.
void ExpectVec(const glm::vec2& actual, const glm::vec2& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

struct ScaleCase {
    int width, height;
    float match;
    float scale;
    glm::vec2 canvasSize;
};

// A fixture of its own because parameterised tests need TestWithParam. It needs no scene, as the
// canvas under test stands alone.
class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {
protected:
    void TearDown() override { Screen::SetSize(1248, 2688); }
};

// The scale is (width / 1248)^(1 - match) * (height / 2688)^match, and the canvas size is the
// screen size divided by it. For 540 x 1170 the ratios are 0.432692 and 0.435268, and a weight of
// 0.5 gives their geometric mean, 0.433978.
TEST_P(CanvasScaleTest, BlendsWidthAndHeightRatiosInLogSpace) {
    const ScaleCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    Canvas canvas;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
    ExpectVec(canvas.CanvasSize(), c.canvasSize, 0.05f);
}

// In landscape the two ratios are 2.153846 and 0.464286. Their product is 1, so equal weights give
// a scale of exactly 1, where a plain average would give about 1.31. A screen of 0 x 0 falls back
// to scale 1, which avoids the logarithm of zero and a division by zero.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScaleCase{1248, 2688, 0.5f, 1.0f, {1248, 2688}},
                                           ScaleCase{540, 1170, 0.0f, 0.432692f, {1248, 2704}},
                                           ScaleCase{540, 1170, 0.5f, 0.433978f, {1244.302f, 2695.988f}},
                                           ScaleCase{540, 1170, 1.0f, 0.435268f, {1240.615f, 2688}},
                                           ScaleCase{1080, 2340, 0.0f, 0.865385f, {1248, 2704}},
                                           ScaleCase{1080, 2340, 1.0f, 0.870536f, {1240.615f, 2688}},
                                           // landscape: weight 0.5 keeps scale 1, weight 0.69 leans to height
                                           ScaleCase{2688, 1248, 0.5f, 1.0f, {2688, 1248}},
                                           ScaleCase{2688, 1248, 0.69f, 0.747099f, {3597.915f, 1670.46f}},
                                           // out-of-range weights are clamped
                                           ScaleCase{540, 1170, 3.0f, 0.435268f, {1240.615f, 2688}},
                                           ScaleCase{0, 0, 0.5f, 1.0f, {0, 0}}));

TEST_F(UiLayoutTest, ScreenAndCanvasPointsConvertBothWays) {
    Screen::SetSize(540, 1170);
    Canvas* canvas = MakeCanvas(0.0f);
    // Screen y grows downwards, canvas y upwards.
    ExpectVec(canvas->ScreenToCanvas({0, 1170}), {0, 0});
    // The upper-right screen corner maps to the full canvas size: at a width of 540 the scale is
    // 540 / 1248, and 1170 divided by that is 2704.
    ExpectVec(canvas->ScreenToCanvas({540, 0}), {1248, 2704});
    ExpectVec(canvas->CanvasToScreen(canvas->ScreenToCanvas({123, 456})), {123, 456});
}

struct AnchorCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    glm::vec2 origin, size;  // canvas rectangle on a 1248 x 2704 canvas
};

// The same layout at two screen sizes of one aspect: identical canvas rectangles, screen positions twice as far.
TEST_F(UiLayoutTest, AnchorsPivotAndSizeDeltaPlaceRectanglesAtBothScreenSizes) {
    // For the corner case the anchor point is {1248, 2704}; the offset moves the pivot to {1228,
    // 2674}, and subtracting the full size gives the origin {1028, 2574}. The bottom bar spans the
    // whole width, so its sizeDelta of -100 leaves 1148, centred with 50 on either side.
    const AnchorCase cases[] = {
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1248, 2704}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}, {1028, 2574}, {200, 100}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {-100, 150}, {0, 40}, {50, 40}, {1148, 150}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400}, {100, -200}, {424, 952}, {600, 400}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, -104}, {10, 0}, {10, 0}, {624, 2600}},
    };
    for (const auto& [width, height] : {std::pair{540, 1170}, std::pair{1080, 2340}}) {
        Screen::SetSize(width, height);
        // Removes the canvas of the previous screen size, so that each size is checked on a fresh
        // tree.
        scene.Clear();
        Canvas* canvas = MakeCanvas(0.0f);
        // Matches the canvas scale only because the weight is 0, so width alone decides.
        const float scale = static_cast<float>(width) / 1248.0f;
        for (const AnchorCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            RectTransform* rect =
                MakeRect(canvas->GetNode(), c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchoredPosition);
            glm::vec2 origin, size;
            rect->CanvasRect(origin, size);
            ExpectVec(origin, c.origin);
            ExpectVec(size, c.size);
            ExpectVec(rect->Size(), c.size);
            // The centre is taken in canvas units, then scaled and flipped, because ScreenCenter
            // answers in screen pixels with y growing downwards.
            const glm::vec2 center = c.origin + c.size * 0.5f;
            ExpectVec(*UiSystem::ScreenCenter(*rect->GetNode()),
                      {center.x * scale, static_cast<float>(height) - center.y * scale}, 0.05f);
        }
    }
}

TEST_F(UiLayoutTest, ChildAnchorsStretchOverTheParentRectangle) {
    Screen::SetSize(1248, 2688);
    Canvas* canvas = MakeCanvas();
    // On this canvas of 1248 x 2688 the panel starts at {424, 944}: half the canvas plus the
    // offset, minus half the panel's size.
    RectTransform* panel = MakeRect(canvas->GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400}, {100, -200});
    // Stretched over the panel with a sizeDelta of -20, so it loses 10 on each side and starts at
    // {434, 954}.
    RectTransform* fill = MakeRect(panel->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0});
    // Anchored to the middle of the panel's left edge: x is 424 + 10 and y is 944 + 200 - 25 =
    // 1119.
    RectTransform* label = MakeRect(panel->GetNode(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {100, 50}, {10, 0});
    glm::vec2 origin, size;
    fill->CanvasRect(origin, size);
    ExpectVec(origin, {434, 954});
    ExpectVec(size, {580, 380});
    label->CanvasRect(origin, size);
    ExpectVec(origin, {434, 1119});
    // A plain node in between passes its parent's rectangle on, moved by its local position.
    Node* group = scene.CreateNode("Group", panel->GetNode());
    group->SetLocalPosition({50, 0, 0});
    RectTransform* inner = MakeRect(group, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    inner->CanvasRect(origin, size);
    ExpectVec(origin, {474, 944});
    ExpectVec(size, {600, 400});
}

TEST_F(UiLayoutTest, ScaleAndRotationOfNodesShapeTheRectangle) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rect = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 100});
    glm::vec2 origin, size;

    rect->GetNode()->SetLocalScale({2, 2, 1});  // about the pivot, the lower-left corner here
    rect->CanvasRect(origin, size);
    ExpectVec(origin, {100, 100});
    ExpectVec(size, {400, 200});
    EXPECT_TRUE(rect->ContainsCanvasPoint({450, 250}));

    rect->GetNode()->SetLocalScale({1, 1, 1});
    // A quarter turn about the pivot at {100, 100} swings the width upwards and the height to the
    // left, so the 200 x 100 rectangle now covers x 0 to 100 and y 100 to 300.
    rect->GetNode()->SetLocalEulerAngles({0, 0, 90});
    rect->CanvasRect(origin, size);
    ExpectVec(origin, {0, 100});
    ExpectVec(size, {100, 200});
    EXPECT_TRUE(rect->ContainsCanvasPoint({50, 250}));
    // This point was inside before the turn, so the hit test must follow the rotation and not the
    // plain size.
    EXPECT_FALSE(rect->ContainsCanvasPoint({250, 150}));

    rect->GetNode()->SetLocalEulerAngles({0, 0, 0});
    // At zero scale the rectangle has no area and its transform cannot be inverted, so not even
    // the pivot point counts as inside.
    rect->GetNode()->SetLocalScale({0, 0, 0});
    EXPECT_FALSE(rect->ContainsCanvasPoint({100, 100}));
}

TEST_F(UiLayoutTest, FillAmountIsClampedToZeroOne) {
    // NaN needs its own case: comparisons with it are false, so a clamp made only of less-than and
    // greater-than tests would let it through. It has to end up as 0.
    const std::pair<float, float> cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f},  {0.3f, 0.3f},
                                             {1.0f, 1.0f},  {1.7f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    Image image;
    for (const auto& [input, expected] : cases) {
        image.SetFillAmount(input);
        EXPECT_FLOAT_EQ(image.fillAmount, expected) << input;
    }
}

struct LinearCase {
    const char* name;
    bool vertical;
    LayoutGroup::Alignment alignment;
    bool controlWidth, controlHeight;
    std::vector<glm::vec2> origins, sizes;  // canvas rectangles of the three children
};

// A 400 x 300 group at the canvas's lower-left corner with padding l10 r20 t30 b40 and spacing 5;
// children of 100x50, 60x40 and 80x70.
TEST_F(UiLayoutTest, LinearLayoutGroupsStackChildrenWithPaddingSpacingAndAlignment) {
    using A = LayoutGroup::Alignment;
    // Padding leaves x 10 to 380 and y 40 to 270, which is 370 x 230. Stacked upper-left, the
    // first child hangs from 270 and starts at 220, and the next at 220 - 5 - 40 = 175. The stack
    // is 170 high, so centring shifts it down by half of the spare 60. Shared width is (370 - 2 *
    // 5) / 3 = 120.
    const LinearCase cases[] = {
        {"vertical upper-left", true, A::UpperLeft, false, false,
         {{10, 220}, {10, 175}, {10, 100}}, {{100, 50}, {60, 40}, {80, 70}}},
        {"vertical middle-center", true, A::MiddleCenter, false, false,
         {{145, 190}, {165, 145}, {155, 70}}, {{100, 50}, {60, 40}, {80, 70}}},
        {"vertical lower-right controls width", true, A::LowerRight, true, false,
         {{10, 160}, {10, 115}, {10, 40}}, {{370, 50}, {370, 40}, {370, 70}}},
        {"horizontal upper-left", false, A::UpperLeft, false, false,
         {{10, 220}, {115, 230}, {180, 200}}, {{100, 50}, {60, 40}, {80, 70}}},
        {"horizontal lower-right", false, A::LowerRight, false, false,
         {{130, 40}, {235, 40}, {300, 40}}, {{100, 50}, {60, 40}, {80, 70}}},
        {"horizontal shares width and fills height", false, A::UpperLeft, true, true,
         {{10, 40}, {135, 40}, {260, 40}}, {{120, 230}, {120, 230}, {120, 230}}},
    };
    for (const LinearCase& c : cases) {
        SCOPED_TRACE(c.name);
        scene.Clear();
        Canvas* canvas = MakeCanvas();
        RectTransform* groupRect = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {400, 300}, {0, 0});
        // The cast gives both branches of the conditional one common pointer type; the two group
        // classes are siblings and have none by themselves.
        LinearLayoutGroup* group = c.vertical ? static_cast<LinearLayoutGroup*>(
                                                    groupRect->GetNode()->AddComponent<VerticalLayoutGroup>())
                                              : groupRect->GetNode()->AddComponent<HorizontalLayoutGroup>();
        group->paddingLeft = 10;
        group->paddingRight = 20;
        group->paddingTop = 30;
        group->paddingBottom = 40;
        group->spacing = 5;
        group->childAlignment = c.alignment;
        group->childControlWidth = c.controlWidth;
        group->childControlHeight = c.controlHeight;
        std::vector<RectTransform*> children;
        // The odd anchors, pivot and position are deliberate: the expected origins do not depend
        // on them, so the group has to override all three in effect.
        for (glm::vec2 size : {glm::vec2(100, 50), glm::vec2(60, 40), glm::vec2(80, 70)})
            children.push_back(MakeRect(groupRect->GetNode(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.8f}, size, {7, 7}));
        // An inactive child takes no room.
        MakeRect(groupRect->GetNode(), {0, 0}, {0, 0}, {0, 0}, {500, 500}, {0, 0})->GetNode()->SetActive(false);

        // Groups place their children during this pass, so it has to come after the settings and
        // before the rectangles are read.
        UiSystem::LayoutPass(scene);
        for (size_t i = 0; i < children.size(); ++i) {
            glm::vec2 origin, size;
            children[i]->CanvasRect(origin, size);
            ExpectVec(origin, c.origins[i]);
            ExpectVec(size, c.sizes[i]);
        }
    }
}

TEST_F(UiLayoutTest, GridLayoutFillsRowsAndAlignsTheUsedBlock) {
    Canvas* canvas = MakeCanvas();
    RectTransform* gridRect = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {350, 400}, {0, 0});
    auto* grid = gridRect->GetNode()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 20};
    // Padding on the left and top only: the cells get x 10 to 350 and hang from y 390, so the
    // first row starts at 390 - 80 = 310.
    grid->paddingLeft = grid->paddingTop = 10;
    grid->childAlignment = LayoutGroup::Alignment::UpperCenter;
    std::vector<RectTransform*> cells;
    // The cells stretch over the whole grid until a pass runs, so the 100 x 80 checked below can
    // only come from cellSize.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect(gridRect->GetNode(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}));

    struct Expect {
        GridLayoutGroup::Constraint constraint;
        int count;
        std::vector<glm::vec2> origins;
    };
    using C = GridLayoutGroup::Constraint;
    // Flexible: 340 of width holds three columns of 100 with 10 between; the block is 320 wide.
    const Expect cases[] = {
        {C::Flexible, 0, {{20, 310}, {130, 310}, {240, 310}, {20, 210}, {130, 210}}},
        {C::FixedColumnCount, 2, {{75, 310}, {185, 310}, {75, 210}, {185, 210}, {75, 110}}},
        {C::FixedRowCount, 1, {{-90, 310}, {20, 310}, {130, 310}, {240, 310}, {350, 310}}},
    };
    // The same cells are laid out again for each constraint, so a pass must not depend on where
    // the previous one left them.
    for (const Expect& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.constraint));
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        UiSystem::LayoutPass(scene);
        for (size_t i = 0; i < cells.size(); ++i) {
            glm::vec2 origin, size;
            cells[i]->CanvasRect(origin, size);
            ExpectVec(origin, c.origins[i]);
            ExpectVec(size, {100, 80});
        }
    }
}

TEST_F(UiLayoutTest, NestedGroupsAreLaidOutParentFirst) {
    Canvas* canvas = MakeCanvas();
    RectTransform* column = MakeRect(canvas->GetNode(), {0, 0}, {0, 0}, {0, 0}, {300, 300}, {0, 0});
    auto* vertical = column->GetNode()->AddComponent<VerticalLayoutGroup>();
    vertical->childControlWidth = true;
    // Starts only 10 wide. The column stretches it to 300 but leaves its height of 100 alone.
    RectTransform* row = MakeRect(column->GetNode(), {0, 0}, {0, 0}, {0, 0}, {10, 100}, {0, 0});
    auto* horizontal = row->GetNode()->AddComponent<HorizontalLayoutGroup>();
    horizontal->childAlignment = LayoutGroup::Alignment::UpperRight;
    RectTransform* leaf = MakeRect(row->GetNode(), {0, 0}, {0, 0}, {0, 0}, {50, 50}, {0, 0});

    UiSystem::LayoutPass(scene);
    glm::vec2 origin, size;
    row->CanvasRect(origin, size);
    ExpectVec(size, {300, 100});
    leaf->CanvasRect(origin, size);
    // Right-aligned in the stretched row, the leaf starts at 300 - 50 = 250. Had the row been laid
    // out before the column, the leaf would have been aligned to the old width of 10.
    ExpectVec(origin, {250, 250});
}

}
