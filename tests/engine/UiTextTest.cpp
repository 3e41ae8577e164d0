#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ContentStore.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

// Content root without fonts: sizes are the estimate, 0.55 x size wide per character.
class UiTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = ContentStore::Root();
        emptyRoot = std::filesystem::temp_directory_path() / "crowdquiz-ui-text-test";
        std::filesystem::create_directories(emptyRoot);
        ContentStore::SetRoot(emptyRoot.string());
    }
    void TearDown() override {
        ContentStore::SetRoot(previousRoot);
        std::filesystem::remove_all(emptyRoot);
    }

    std::string previousRoot;
    std::filesystem::path emptyRoot;
};

TEST_F(UiTextTest, WithoutTheFontSizesAreEstimatedPerCharacter) {
    EXPECT_FALSE(FontMetrics::HasFont(false));
    EXPECT_FLOAT_EQ(FontMetrics::TextWidth("hello", 20, false), 55.0f);
    EXPECT_FLOAT_EQ(FontMetrics::TextWidth("h\xC3\xA9llo", 20, true), 55.0f);  // characters, not bytes
    EXPECT_FLOAT_EQ(FontMetrics::TextWidth("", 20, false), 0.0f);
    EXPECT_FLOAT_EQ(FontMetrics::LineHeight(20, false), 23.4f);
}

struct WrapCase {
    const char* text;
    bool wrap;
    std::vector<std::string> lines;
};

TEST_F(UiTextTest, LinesBreakBeforeWordsAtNewlinesAndInsideOverlongWords) {
    // At size 20 a character is 11 wide: 60 holds five.
    const WrapCase cases[] = {
        {"aaa bbb ccc", true, {"aaa", "bbb", "ccc"}},
        {"aa bb ccc", true, {"aa bb", "ccc"}},
        {"abcdefghijkl", true, {"abcde", "fghij", "kl"}},
        {"x abcdefg", true, {"x", "abcde", "fg"}},
        {"ab\n\ncd", true, {"ab", "", "cd"}},
        {"aaa bbb ccc", false, {"aaa bbb ccc"}},
        {"", true, {""}},
    };
    for (const WrapCase& c : cases) EXPECT_EQ(TextLayout::Lines(c.text, 60.0f, 20, false, c.wrap), c.lines) << c.text;
}

TEST_F(UiTextTest, BestFitTakesTheLargestSizeThatFitsTheBox) {
    Text text;
    text.text = "aaaa bbbb";
    text.autoSize = true;
    text.fontSize = 64;
    text.minSize = 10;
    // One line of nine characters fits 100 wide up to size 20; from 21 it wraps to two lines, too tall for 40.
    TextLayout layout = TextLayout::Of(text, {100, 40});
    EXPECT_EQ(layout.fontSize, 20);
    EXPECT_EQ(layout.lines, std::vector<std::string>{"aaaa bbbb"});

    // Taller box: two lines at size 45 (four characters in 100 wide).
    layout = TextLayout::Of(text, {100, 200});
    EXPECT_EQ(layout.fontSize, 45);
    EXPECT_EQ(layout.lines, (std::vector<std::string>{"aaaa", "bbbb"}));

    // Nothing fits: the smallest size allowed.
    layout = TextLayout::Of(text, {5, 5});
    EXPECT_EQ(layout.fontSize, 10);

    // Without best fit the size stays, whatever the box.
    text.autoSize = false;
    EXPECT_EQ(TextLayout::Of(text, {5, 5}).fontSize, 64);
}

TEST_F(UiTextTest, BestFitShrinksALongWordRatherThanCuttingIt) {
    Text text;
    text.text = "Nachmittagsunterricht";  // 21 characters
    text.autoSize = true;
    text.fontSize = 64;
    text.minSize = 10;
    // In 200 x 200 the word cut in three lines would fit at a larger size; whole, it needs size 17.
    TextLayout layout = TextLayout::Of(text, {200, 200});
    EXPECT_EQ(layout.lines, std::vector<std::string>{"Nachmittagsunterricht"});
    EXPECT_EQ(layout.fontSize, 17);
    // When even the smallest size cannot keep it whole, it is cut at the largest size that fits.
    layout = TextLayout::Of(text, {60, 200});
    EXPECT_GT(layout.lines.size(), 1u);
}

TEST(UiTextFontTest, ShippedFontGivesRealGlyphWidths) {
    const std::string previous = ContentStore::Root();
    ContentStore::SetRoot(CROWDQUIZ_ASSETS);
    if (!FontMetrics::HasFont(false)) {
        ContentStore::SetRoot(previous);
        GTEST_SKIP() << "assets/Fonts/DejaVuSans.ttf is not there";
    }
    EXPECT_GT(FontMetrics::TextWidth("WWW", 40, false), FontMetrics::TextWidth("iii", 40, false));
    EXPECT_NEAR(FontMetrics::TextWidth("Hello", 80, false), 2.0f * FontMetrics::TextWidth("Hello", 40, false), 0.5f);
    EXPECT_GT(FontMetrics::LineHeight(40, false), 40.0f);
    ContentStore::SetRoot(previous);
}

}
