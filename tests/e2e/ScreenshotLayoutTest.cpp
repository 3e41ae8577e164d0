// What the player sees, measured in the window's screenshots and in the layout the driver reports.
// Runs where a display can be opened (xvfb-run); CROWDQUIZ_SCREENSHOTS=dir keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DriverProcess.h"
#include "FlowHelpers.h"
#include "Picture.h"

using nlohmann::json;

namespace {

namespace fs = std::filesystem;
using flow::FlowGame;
using flow::Mode;
namespace game_state = flow::game_state;
namespace map_state = flow::map_state;

constexpr const char* kLevels = "Game/CanvasHud/MenuGame/UIRanking/window/levels";
constexpr double kNarrowScreen = 540.0;
constexpr double kMinTextPixels = 14.0;  // on the narrow screen; in proportion on wider ones

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool operator==(const Box& o) const = default;
};

std::optional<Box> BoxOf(const json& value) {
    if (!value.is_array() || value.size() != 4) return std::nullopt;
    return Box{value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>()};
}

struct Size {
    int width, height;
};

std::string SizeName(const Size& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

class ScreenshotTest {
public:
    ScreenshotTest(const Size& size, const flow::Prefs& prefs, const std::string& name)
        : size_(size), name_(name + "_" + SizeName(size)) {
        if (!prefs.empty()) flow::SeedPrefs(data_.Path(), prefs);
        game_.emplace(data_.Path(), 5, size.width, size.height);
    }
    FlowGame& Game() { return *game_; }
    double Scale() const { return size_.width / kNarrowScreen; }

    // Takes a screenshot; the picture is kept when CROWDQUIZ_SCREENSHOTS names a folder.
    std::string Shoot(const std::string& moment) {
        const std::string file = (fs::path(data_.Path()) / (name_ + "_" + moment + ".png")).string();
        game_->Ok({{"cmd", "screenshot"}, {"file", file}});
        if (const char* keep = std::getenv("CROWDQUIZ_SCREENSHOTS"))
            fs::copy_file(file, fs::path(keep) / fs::path(file).filename(), fs::copy_options::overwrite_existing);
        return file;
    }

    json Rect(const std::string& path) { return game_->Ok({{"cmd", "rect"}, {"path", path}}); }
    std::optional<Box> Shown(const std::string& path) { return BoxOf(Rect(path)["shown"]); }

    // The bars of the ranking strip, best rank first, with the part of each that shows.
    std::vector<std::optional<Box>> Rungs() {
        const json tree = game_->Ok({{"cmd", "tree"}, {"path", kLevels}, {"depth", 1}});
        std::vector<std::optional<Box>> rungs;
        int index = 0;
        for (const json& child : tree["tree"]["children"]) {
            if (!child.value("active", false)) continue;
            rungs.push_back(Shown(std::string(kLevels) + "/rank[" + std::to_string(index++) + "]"));
        }
        return rungs;
    }

private:
    Size size_;
    std::string name_;
    TempDir data_;
    std::optional<FlowGame> game_;
};

// Rows of the box that hold dark text pixels (the strip's labels are dark on light bars).
int InkRows(const Picture& picture, const Box& box) {
    int first = -1, last = -1;
    for (int y = static_cast<int>(box.y) + 2; y < static_cast<int>(box.y + box.h) - 2; ++y) {
        for (int x = static_cast<int>(box.x + box.w * 0.3); x < static_cast<int>(box.x + box.w) - 2; ++x) {
            if (picture.At(x, y).Luminance() < 90) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// A test of the window: skipped where no display can be opened.
template <class Param>
class WindowTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    }
};

// ---------------------------------------------------------------------------------------------
// The ranking strip on maps of 10, 50 and 100 contestants.

struct StripCase {
    int map;
    int contestants;
    Size size;
};

std::string StripName(const ::testing::TestParamInfo<StripCase>& info) {
    return std::to_string(info.param.contestants) + "_contestants_" + SizeName(info.param.size);
}

class ScreenshotStripTest : public WindowTest<StripCase> {
protected:
    // Every shown bar is whole, as tall as the others, and its label's text is tall enough.
    void ExpectReadableStrip(ScreenshotTest& shot, const std::string& file, size_t entries) {
        const std::vector<std::optional<Box>> rungs = shot.Rungs();
        ASSERT_EQ(rungs.size(), entries) << "every amount stays in the strip's list";
        std::vector<Box> shown;
        for (const auto& rung : rungs)
            if (rung) shown.push_back(*rung);
        ASSERT_EQ(shown.size(), std::min<size_t>(entries, 10));
        const Picture picture(file);
        ASSERT_TRUE(picture.Loaded());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].h, shown[0].h, 1.0) << "bar " << i;
            if (i > 0) {
                EXPECT_FALSE(shown[i].Overlaps(shown[i - 1])) << "bar " << i;
            }
            EXPECT_GE(InkRows(picture, shown[i]), kMinTextPixels * shot.Scale() * 0.95) << "label of bar " << i;
        }
    }

    // The power-ups' name pills hide the crowd behind them: above the name, inside the pill's
    // rounded ends, only the pill's own colour shows (the thought bubbles once showed through).
    void ExpectSolidNamePills(ScreenshotTest& shot, const std::string& file) {
        const Picture picture(file);
        ASSERT_TRUE(picture.Loaded());
        for (int i = 0; i < 3; ++i) {
            const auto pill = shot.Shown("Game/CanvasHud/MenuGame/bonuses/content/pfBonus[" + std::to_string(i) +
                                         "]/NamePill");
            ASSERT_TRUE(pill) << "power-up " << i;
            const int y0 = static_cast<int>(pill->y + pill->h * 0.1), y1 = static_cast<int>(pill->y + pill->h * 0.22);
            const int x0 = static_cast<int>(pill->x + pill->w * 0.3), x1 = static_cast<int>(pill->x + pill->w * 0.7);
            const Picture::Rgb colour = picture.At(x0, y0);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    ASSERT_LT(picture.At(x, y).Distance(colour), 30) << "power-up " << i << " at " << x << "," << y;
        }
    }
};

TEST_P(ScreenshotStripTest, TenReadableBarsAtMostAndNothingCoversThemDuringAQuizRound) {
    const StripCase& c = GetParam();
    ScreenshotTest shot(c.size, {{"NUM_MAP1", c.map}}, "strip_" + std::to_string(c.contestants));
    FlowGame& game = shot.Game();
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.StartMatch(Mode::Quiz));
    game.Step(2.0);
    const size_t entries = game.Get("UIRanking", "elements").size();
    EXPECT_EQ(static_cast<int>(entries), c.contestants);
    const std::string answering = shot.Shoot("answering");
    ExpectReadableStrip(shot, answering, entries);
    ExpectSolidNamePills(shot, answering);

    // The reveal: the strip opens, the right answer shows beside it, then the round's message.
    ASSERT_TRUE(game.Answer(true));
    ASSERT_TRUE(game.WaitForMapState(map_state::WillEnd));
    game.Step(2.0);
    ASSERT_TRUE(game.WaitUntil([&] { return game.GetInt("UIRanking", "_select") == game.GetInt("UIRanking", "pos"); },
                               40.0, "the highlight to reach the player's rank", 0.1));
    game.Step(0.3);
    const std::string file = shot.Shoot("reveal");
    ExpectReadableStrip(shot, file, entries);
    std::vector<std::pair<std::string, Box>> readable;
    for (const auto& rung : shot.Rungs())
        if (rung) readable.emplace_back("a bar of the strip", *rung);
    for (const char* path : {"Game/CanvasHud/MenuGame/questionContent", "Game/CanvasHud/MenuGame/goodAnswer",
                             "Game/CanvasHud/MenuGame/tMessage", "Game/CanvasHud/MenuGame/bAnswer1",
                             "Game/CanvasHud/MenuGame/bAnswer2"}) {
        if (!game.ActiveAt(path)) continue;
        if (const auto box = shot.Shown(path)) readable.emplace_back(path, *box);
    }
    for (size_t i = 0; i < readable.size(); ++i)
        for (size_t j = i + 1; j < readable.size(); ++j)
            if (readable[i].first != readable[j].first) {
                EXPECT_FALSE(readable[i].second.Overlaps(readable[j].second))
                    << readable[i].first << " and " << readable[j].first << " overlap";
            }
}

INSTANTIATE_TEST_SUITE_P(Maps, ScreenshotStripTest,
                         ::testing::Values(StripCase{0, 10, {540, 1170}}, StripCase{3, 50, {540, 1170}},
                                           StripCase{5, 100, {540, 1170}}, StripCase{0, 10, {1080, 2340}},
                                           StripCase{5, 100, {1080, 2340}}),
                         StripName);

// ---------------------------------------------------------------------------------------------
// The shop's carousel.

constexpr const char* kItems = "Inventory/items";

// Mean colour of the pixels of the box that differ from the stage's background.
std::optional<Picture::Rgb> FigureColour(const Picture& picture, double x0, double y0, double x1, double y1) {
    const Picture::Rgb background = picture.At(picture.Width() / 2, static_cast<int>(picture.Height() * 0.3));
    long r = 0, g = 0, b = 0, count = 0;
    for (int y = static_cast<int>(y0 * picture.Height()); y < static_cast<int>(y1 * picture.Height()); ++y)
        for (int x = static_cast<int>(x0 * picture.Width()); x < static_cast<int>(x1 * picture.Width()); ++x) {
            const Picture::Rgb p = picture.At(x, y);
            if (p.Distance(background) < 60) continue;
            r += p.r, g += p.g, b += p.b, ++count;
        }
    if (count < 50) return std::nullopt;
    return Picture::Rgb{static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count)};
}

class ScreenshotShopTest : public WindowTest<Size> {};

TEST_P(ScreenshotShopTest, TheSidePreviewsAreTheCharactersTheArrowsLeadToAndNothingPeeksBehind) {
    ScreenshotTest shot(GetParam(), {}, "shop");
    FlowGame& game = shot.Game();
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForGameState(game_state::Home));
    game.Step(0.5);
    ASSERT_TRUE(game.Click("MenuHome", "bInventory"));
    ASSERT_TRUE(game.WaitForGameState(game_state::Inventory));
    game.Step(1.0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(game.Click("MenuInventory", "bRight"));
        game.Step(0.8);
    }
    ASSERT_EQ(game.Get("CarouselSelector", "currentIndex"), 3);

    // Only the neighbours show, the next one on the right (under the right arrow), the previous on the left.
    const json tree = game.Ok({{"cmd", "tree"}, {"path", kItems}, {"depth", 1}});
    std::vector<int> shown;
    std::vector<double> x;
    for (size_t i = 0; i < tree["tree"]["children"].size(); ++i) {
        const json rect = shot.Rect(std::string(kItems) + "/Character[" + std::to_string(i) + "]");
        x.push_back(rect["point"][0].get<double>());
        if (tree["tree"]["children"][i].value("active", false)) shown.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4}));
    const auto right = shot.Shown("Inventory/CanvasShop/MenuInventory/bRight");
    const auto left = shot.Shown("Inventory/CanvasShop/MenuInventory/bLeft");
    ASSERT_TRUE(right && left);
    EXPECT_NEAR(x[4], right->x + right->w / 2, right->w) << "the next character stands by the right arrow";
    EXPECT_NEAR(x[2], left->x + left->w / 2, left->w) << "the previous one by the left arrow";
    EXPECT_NEAR(x[3], GetParam().width / 2.0, GetParam().width * 0.05);

    const std::string atThree = shot.Shoot("index3");
    ASSERT_TRUE(game.Click("MenuInventory", "bRight"));
    game.Step(1.0);
    const std::string atFour = shot.Shoot("index4");
    const Picture before(atThree), after(atFour);
    ASSERT_TRUE(before.Loaded() && after.Loaded());
    // Above the front character's head, between the name and the head, only the stage shows.
    EXPECT_FALSE(FigureColour(before, 0.3, 0.24, 0.7, 0.35)) << "a hidden character peeks out behind";
    EXPECT_FALSE(FigureColour(after, 0.3, 0.24, 0.7, 0.35)) << "a hidden character peeks out behind";
    // The right preview's head is the character that comes to the front: its colour, not the old one's.
    const auto preview = FigureColour(before, 0.8, 0.34, 1.0, 0.44);
    const auto newFront = FigureColour(after, 0.35, 0.38, 0.65, 0.5);
    const auto oldFront = FigureColour(before, 0.35, 0.38, 0.65, 0.5);
    ASSERT_TRUE(preview && newFront && oldFront);
    EXPECT_LT(preview->Distance(*newFront), preview->Distance(*oldFront));
    const auto leftPreview = FigureColour(after, 0.0, 0.34, 0.2, 0.44);
    ASSERT_TRUE(leftPreview);
    EXPECT_LT(leftPreview->Distance(*oldFront), leftPreview->Distance(*newFront)) << "the one left behind";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenshotShopTest, ::testing::Values(Size{540, 1170}, Size{1080, 2340}),
                         [](const ::testing::TestParamInfo<Size>& info) { return SizeName(info.param); });

// ---------------------------------------------------------------------------------------------
// Back home after a match.

// Share of the pixels in the band (fractions of the height) that differ clearly between the pictures.
double ChangedShare(const Picture& a, const Picture& b, double y0, double y1) {
    long changed = 0, count = 0;
    for (int y = static_cast<int>(y0 * a.Height()); y < static_cast<int>(y1 * a.Height()); y += 2)
        for (int x = 0; x < a.Width(); x += 2, ++count)
            if (a.At(x, y).Distance(b.At(x, y)) > 90) ++changed;
    return count ? static_cast<double>(changed) / static_cast<double>(count) : 1.0;
}

class ScreenshotHomeTest : public WindowTest<Size> {};

// The first frame drawn in the home state already shows the home arena as it stays: the same as the
// next frame, but for the contestants' idle moves.
TEST_P(ScreenshotHomeTest, TheFirstHomeFrameAfterAMatchShowsTheHomeStateOnly) {
    ScreenshotTest shot(GetParam(), {}, "home");
    FlowGame& game = shot.Game();
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.StartMatch(Mode::Quiz));
    ASSERT_TRUE(game.LoseAndDecline());
    game.Step(1.0);
    ASSERT_TRUE(game.Click("MenuFinish", "bNoThanks"));
    if (game.AdShown()) {
        ASSERT_TRUE(game.WatchAd(false));
    }
    ASSERT_TRUE(game.WaitUntil([&] { return game.GameState() == game_state::Home; }, 10.0, "home", 1.0 / 30.0));
    const std::string first = shot.Shoot("first");
    game.Step(1.0 / 30.0);
    const std::string later = shot.Shoot("later");
    const Picture a(first), b(later);
    ASSERT_TRUE(a.Loaded() && b.Loaded());
    // The arena between the map card and the mode buttons.
    const double changed = ChangedShare(a, b, 0.18, 0.8);
    EXPECT_LT(changed, 0.04) << "the first home frame differs from the home screen in " << changed * 100 << "% of it";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenshotHomeTest, ::testing::Values(Size{540, 1170}, Size{1080, 2340}),
                         [](const ::testing::TestParamInfo<Size>& info) { return SizeName(info.param); });

}
