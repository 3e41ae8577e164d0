#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
        // A word too long for a line breaks after its hyphens first, then between characters.
        {"a-b", true, {"a-b"}},
        {"ab-cd-ef", true, {"ab-", "cd-ef"}},
        {"ab-cd ef", true, {"ab-cd", "ef"}},
        {"x ab-cdefghij", true, {"x", "ab-", "cdefg", "hij"}},
        {"a-b-c-d-e-f", true, {"a-b-", "c-d-", "e-f"}},
        {"-12345678", true, {"-1234", "5678"}},
        {"abcdef-", true, {"abcde", "f-"}},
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

struct BestFitCase {
    const char* text;
    glm::vec2 box;
    int fontSize;
    std::vector<std::string> lines;
    TextLayout::WordBreak wordBreak;
};

TEST_F(UiTextTest, BestFitTakesTheLargestSizeThatCutsNoWordBetweenLetters) {
    // Sizes 10 to 64; a character is 0.55 x size wide, a line 1.17 x size tall.
    using Break = TextLayout::WordBreak;
    const BestFitCase cases[] = {
        // Whole on one line up to size 20; cut in two lines it would fit at 36.
        {"aaaaabbbb", {100, 200}, 20, {"aaaaabbbb"}, Break::None},
        // A break after the hyphen is no cut: two lines at 36 rather than one at 20.
        {"aaaa-bbbb", {100, 200}, 36, {"aaaa-", "bbbb"}, Break::AfterHyphen},
        {"aa-bb-cc-dd", {100, 200}, 42, {"aa-", "bb-", "cc-", "dd"}, Break::AfterHyphen},
        // Whole at 18, broken at 20: a tenth smaller keeps the word on one line.
        {"aaaaaaaa-b", {100, 200}, 18, {"aaaaaaaa-b"}, Break::None},
        // Too short a box for two lines at a larger size: one line, smaller.
        {"aaaa-bbbb", {100, 30}, 20, {"aaaa-bbbb"}, Break::None},
        // A part longer than the line at every size is cut, at the largest size that fits.
        {"aaaa-bbbbbbbbbbbb", {60, 200}, 28, {"aaa", "a-", "bbb", "bbb", "bbb", "bbb"}, Break::BetweenLetters},
        // An overlong word starts a line of its own before it breaks after its hyphens.
        {"ab cd-ef", {100, 200}, 56, {"ab", "cd-", "ef"}, Break::AfterHyphen},
    };
    for (const BestFitCase& c : cases) {
        Text text;
        text.text = c.text;
        text.autoSize = true;
        text.fontSize = 64;
        text.minSize = 10;
        const TextLayout layout = TextLayout::Of(text, c.box);
        EXPECT_EQ(layout.fontSize, c.fontSize) << c.text;
        EXPECT_EQ(layout.lines, c.lines) << c.text;
        EXPECT_EQ(layout.wordBreak, c.wordBreak) << c.text;
    }
}

// Content root of the shipped assets, with both fonts.
class UiTextFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = ContentStore::Root();
        ContentStore::SetRoot(CROWDQUIZ_ASSETS);
        if (!FontMetrics::HasFont(false) || !FontMetrics::HasFont(true))
            GTEST_SKIP() << "assets/Fonts/DejaVuSans.ttf or DejaVuSans-Bold.ttf is not there";
    }
    void TearDown() override { ContentStore::SetRoot(previousRoot); }

    std::string previousRoot;
};

TEST_F(UiTextFontTest, ShippedFontGivesRealGlyphWidths) {
    EXPECT_GT(FontMetrics::TextWidth("WWW", 40, false), FontMetrics::TextWidth("iii", 40, false));
    EXPECT_NEAR(FontMetrics::TextWidth("Hello", 80, false), 2.0f * FontMetrics::TextWidth("Hello", 40, false), 0.5f);
    EXPECT_GT(FontMetrics::LineHeight(40, false), 40.0f);
}

// The content checker lays texts out in Python (tools/check_scene.py); both read these cases, so the
// checker's figures stay those of the game.
TEST_F(UiTextFontTest, ShippedFontsLayOutTheSharedCasesAsTheCheckerDoes) {
    std::ifstream file(std::string(CROWDQUIZ_FIXTURES) + "/text_layout.json");
    const nlohmann::json cases = nlohmann::json::parse(file);
    ASSERT_FALSE(cases.empty());
    const char* breaks[] = {"none", "afterHyphen", "betweenLetters"};
    for (const nlohmann::json& c : cases) {
        Text text;
        text.text = c["text"].get<std::string>();
        text.bold = true;
        text.fontSize = c["fontSize"].get<int>();
        text.minSize = c["minSize"].get<int>();
        text.autoSize = c["autoSize"].get<bool>();
        const TextLayout layout = TextLayout::Of(text, {c["box"][0].get<float>(), c["box"][1].get<float>()});
        EXPECT_EQ(layout.fontSize, c["size"].get<int>()) << text.text;
        EXPECT_EQ(layout.lines, c["lines"].get<std::vector<std::string>>()) << text.text;
        EXPECT_EQ(breaks[static_cast<int>(layout.wordBreak)], c["wordBreak"].get<std::string>()) << text.text;
    }
}

}
