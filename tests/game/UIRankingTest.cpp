/*
 * Checks a column of ranking bars, from the arithmetic for widths and scrolling to the highlight
 * that climbs it. Values go in worst first and become bars best first, so index 0 is the top. The
 * highlight starts one past the last bar and moves up about one bar a second until it reaches pos.
 * The first two tests call the static helpers alone; the others build a ranking and let time pass
 * between changing pos and reading the bars.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenHarness.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "screens/UIRanking.h"
#include "screens/UIRankingRank.h"

using Orvanta::UIRanking;
using Orvanta::UIRankingRank;
using screentest::ScreenHarness;

namespace {

// The step is (400 - 100) / count in whole numbers, taken off once per bar. Four bars step by 75;
// seven step by 300 / 7 = 42, ending at 400 - 6 * 42 = 148. Dividing by the count rather than
// count - 1 means the last bar stays wider than the minimum of 100.
TEST(UIRankingWidthsTest, BarsTaperFromTheBestRankWithATruncatedStep) {
    EXPECT_EQ(UIRanking::BarWidths(4, 400, 100), (std::vector<int>{400, 325, 250, 175}));
    EXPECT_EQ(UIRanking::BarWidths(3, 400, 100), (std::vector<int>{400, 300, 200}));
    EXPECT_EQ(UIRanking::BarWidths(7, 400, 100), (std::vector<int>{400, 358, 316, 274, 232, 190, 148}));
    EXPECT_EQ(UIRanking::BarWidths(1, 400, 100), (std::vector<int>{400}));
    EXPECT_TRUE(UIRanking::BarWidths(0, 400, 100).empty());
}

// The window starts half its height above the bar and is then held between 0 and count - visible.
// In a window of ten, index 50 of 100 gives 45, index 3 would give -2 and becomes 0, and index 99
// would give 94 and becomes 90. A list shorter than the window starts at 0, as does a window of no
// height.
TEST(UIRankingWindowTest, TheWindowKeepsTheBarInViewWithoutPassingEitherEnd) {
    struct Case {
        int index, count, visible, first;
    };
    const Case cases[] = {
        {0, 100, 10, 0},  {3, 100, 10, 0},   {5, 100, 10, 0},    {6, 100, 10, 1},  {50, 100, 10, 45},
        {95, 100, 10, 90}, {99, 100, 10, 90}, {7, 10, 10, 0},     {3, 4, 10, 0},    {0, 0, 10, 0},
        {20, 50, 10, 15},  {49, 50, 10, 40},  {2, 5, 1, 2},       {4, 100, 0, 0},
    };
    for (const Case& c : cases) {
        const int first = UIRanking::FirstVisible(c.index, c.count, c.visible);
        EXPECT_EQ(first, c.first) << c.index << " of " << c.count << " in " << c.visible;
        // With no bars or no window there is no position that could contain the index, so these
        // rows check the returned value alone.
        if (c.count > 0 && c.visible > 0) {
            EXPECT_LE(first, c.index);
            EXPECT_GT(first + c.visible, c.index) << "the bar is in the window";
        }
    }
}

class UIRankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Node* root = h.Node("Ranking");
        root->SetActive(false);
        ranking = root->AddComponent<UIRanking>();
        ranking->cSelect = {0, 1, 0, 1};
        ranking->cOff = {0.5f, 0.5f, 0.5f, 1};
        ranking->levels = h.Node("Levels", root);
        engine::Node* bar = h.Node("Rank", root);
        bar->AddComponent<engine::Image>();
        // The width of 123 is a throwaway that the computed widths replace, while the height of 60
        // is one the tests expect to survive.
        bar->GetComponent<engine::RectTransform>()->sizeDelta = {123, 60};
        bar->AddComponent<UIRankingRank>()->value = h.Text("Value", bar);
        ranking->rank = bar;
        root->SetActive(true);
    }
    // The cast cuts off fractions, so a width that stopped just short of its target would read one
    // lower.
    std::vector<int> Widths() const {
        std::vector<int> widths;
        for (UIRankingRank* bar : ranking->GetRanks())
            widths.push_back(static_cast<int>(bar->GetNode()->GetComponent<engine::RectTransform>()->sizeDelta.x));
        return widths;
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (UIRankingRank* bar : ranking->GetRanks()) labels.push_back(bar->value->GetText());
        return labels;
    }
    // Finds the bar by colour, so cSelect and cOff must differ. It returns the topmost match, or
    // -1 when no bar is lit.
    int Highlighted() const {
        const auto bars = ranking->GetRanks();
        for (size_t i = 0; i < bars.size(); ++i)
            if (bars[i]->GetNode()->GetComponent<engine::Image>()->color == ranking->cSelect) return static_cast<int>(i);
        return -1;
    }

    ScreenHarness h;
    UIRanking* ranking = nullptr;
};

TEST_F(UIRankingTest, ElementsBecomeBarsBestRankFirstAndOpenAndCloseToTheirWidths) {
    ranking->SetElements({"50", "100", "250", "1,000"});
    EXPECT_EQ(Labels(), (std::vector<std::string>{"1,000", "250", "100", "50"}));
    EXPECT_EQ(Widths(), (std::vector<int>{400, 325, 250, 175}));
    ranking->Close();
    h.Seconds(1.1f);
    EXPECT_EQ(Widths(), (std::vector<int>{70, 70, 70, 70}));
    ranking->Open();
    h.Seconds(1.1f);
    EXPECT_EQ(Widths(), (std::vector<int>{400, 325, 250, 175}));
    EXPECT_EQ(ranking->GetRanks().front()->GetNode()->GetComponent<engine::RectTransform>()->sizeDelta.y, 60.0f);
}

// Both _select and pos go back to the new bar count, 2, which is one past the last index; that is
// why no bar is highlighted.
TEST_F(UIRankingTest, NewElementsReplaceTheBarsAndResetTheHighlight) {
    ranking->SetElements({"a", "b", "c"});
    ranking->pos = 0;
    h.Seconds(3.5f);
    ranking->SetElements({"a", "b"});
    EXPECT_EQ(ranking->GetRanks().size(), 2u);
    EXPECT_EQ(ranking->_select, 2);
    EXPECT_EQ(ranking->pos, 2);
    EXPECT_EQ(Highlighted(), -1);
}

// Five bars put the start at 5, so the steps land on 4, 3 and 2 after about 1, 2 and 3 seconds.
// The extra 0.05 seconds keeps each reading just past a step instead of right on it. A target of
// -1 is below the column, and the highlight stops at 0.
TEST_F(UIRankingTest, HighlightClimbsOneBarPerStepAndGreysTheOneItLeaves) {
    ranking->SetElements({"50", "100", "150", "200", "250"});
    ranking->pos = 2;  // three contestants out at once
    h.Seconds(1.05f);
    EXPECT_EQ(Highlighted(), 4);
    h.Seconds(1.0f);
    EXPECT_EQ(Highlighted(), 3);
    EXPECT_EQ(ranking->GetRanks()[4]->GetNode()->GetComponent<engine::Image>()->color, ranking->cOff);
    h.Seconds(1.0f);
    EXPECT_EQ(Highlighted(), 2);
    h.Seconds(3.0f);
    EXPECT_EQ(Highlighted(), 2) << "it stops at the player's rank";
    ranking->pos = -1;
    h.Seconds(5.0f);
    EXPECT_EQ(Highlighted(), 0) << "it never leaves the column";
    EXPECT_EQ(ranking->_select, 0);
}

// The column hangs from a window ten bars tall: bars 60 high with 4 between them.
TEST_F(UIRankingTest, AWindowOfTenBarsScrollsWithTheHighlightAndBarsKeepTheirHeight) {
    engine::Node* window = h.Node("Window", ranking->GetNode());
    // Ten bars of 60 and nine gaps of 4 make 636, written as 10 * 64 - 4.
    window->GetComponent<engine::RectTransform>()->sizeDelta = {420, 10 * 64 - 4};
    engine::Node* levels = ranking->levels.Get();
    levels->SetParent(window);
    auto* column = levels->GetComponent<engine::RectTransform>();
    // Anchor and pivot at the top left make the anchored y the distance the column has been pushed
    // up, so y / 64 is the index of the first bar showing.
    column->anchorMin = column->anchorMax = {0, 1};
    column->pivot = {0, 1};
    levels->AddComponent<engine::VerticalLayoutGroup>()->spacing = 4;

    std::vector<std::string> elements;
    // Counting down puts the worst rank first, as SetElements expects. With 50 bars and ten in
    // view, the column starts 40 bars up.
    for (int i = 50; i >= 1; --i) elements.push_back("rank " + std::to_string(i));
    ranking->SetElements(elements);
    EXPECT_EQ(Labels().size(), 50u) << "every value stays in the list";
    EXPECT_EQ(column->sizeDelta.y, 50 * 64 - 4);
    EXPECT_EQ(column->AnchoredPosition().y, 40 * 64) << "the worst ten ranks show before the highlight starts";

    ranking->pos = 20;
    // The highlight goes from 50 to 20 in 30 steps, so it arrives just after 30 seconds. Another
    // second passes before the scroll is read: 20 - 5 = 15 bars up.
    h.Seconds(1.05f + 29 * 1.0f);
    EXPECT_EQ(Highlighted(), 20);
    h.Seconds(1.0f);
    EXPECT_EQ(column->AnchoredPosition().y, 15 * 64) << "bars 15 to 24 show";
    for (UIRankingRank* bar : ranking->GetRanks())
        EXPECT_EQ(bar->GetNode()->GetComponent<engine::RectTransform>()->sizeDelta.y, 60.0f);

    ranking->SetElements({"50", "100", "150"});
    EXPECT_EQ(column->AnchoredPosition().y, 0.0f) << "a short column does not scroll";
}

// With no bars the start is already 0, and a target below it must not move the highlight.
TEST_F(UIRankingTest, NoElementsNoBarsAndNoStep) {
    ranking->SetElements({});
    ranking->pos = -5;
    h.Seconds(2.5f);
    EXPECT_TRUE(ranking->GetRanks().empty());
    EXPECT_EQ(ranking->_select, 0);
}

}
