/*
 * Checks the gift panel: three keys bring it up at home, each gift costs one key and grants
 * power-ups, and an advertisement gives three more keys when they run out. Launch seeds the key
 * count and starts the game, OpenGift performs one checked opening, and Gifts and HeldKeysShown
 * read what is displayed from the node tree. Much of the panel runs on delays, so the steps are
 * chosen to land just before or just after a change.
 */
#include <gtest/gtest.h>

#include "FlowHelpers.h"

using namespace flow;
using nlohmann::json;

namespace {

constexpr int kGifts = 9;

class FlowGifts : public ::testing::Test {
protected:
    // The keys are written before the process starts, so the game finds them at launch.
    void Launch(int keys) {
        SeedPrefs(data.Path(), {{"KEYS1", keys}});
        game = std::make_unique<FlowGame>(data.Path(), 5);
        ASSERT_TRUE(game->Started());
        game->Step(1.0);
    }

    // Gifts under the panel, each with whether its wrapping and its contents show.
    struct GiftView {
        bool wrapped = false, open = false;
    };
    std::vector<GiftView> Gifts() {
        std::vector<GiftView> views;
        // Depth 2 reaches the gifts and their direct parts, which is where the two flags are read.
        const json tree = game->Ok({{"cmd", "tree"}, {"path", game->PathOf("UIKeys", "uiBuyGiftGift")}, {"depth", 2}});
        for (const json& gift : tree["tree"]["children"]) {
            GiftView view;
            for (const json& part : gift["children"]) {
                if (part["name"] == "gift") view.wrapped = part["active"];
                if (part["name"] == "content") view.open = part["active"];
            }
            views.push_back(view);
        }
        return views;
    }

    // Counts the slots whose first child is active; a slot without children counts as empty.
    int HeldKeysShown(const std::string& barRef) {
        int shown = 0;
        const json tree = game->Ok({{"cmd", "tree"}, {"path", game->PathOf("UIKeys", barRef)}, {"depth", 2}});
        for (const json& slot : tree["tree"]["children"])
            if (!slot["children"].empty() && slot["children"][0]["active"] == true) ++shown;
        return shown;
    }

    // Follows the gift's giftResource reference to the ResourceGift behind it and reads its key,
    // which tells what the gift grants. Without a reference the result is "".
    std::string GiftKey(const std::string& giftPath) {
        const json resource = game->GetAt(giftPath, "GiftElement", "giftResource");
        return resource.is_string() ? game->GetAt(resource.get<std::string>(), "ResourceGift", "key").get<std::string>()
                                    : "";
    }

    // Opens gift `index` and checks the key it costs and the power-ups it grants.
    bool OpenGift(int index) {
        game->Step(0.2);  // one tap after another
        const std::string path = game->GiftPath(index);
        if (path.empty()) return false;
        // The key and the preference rows are read before the tap, as the state to compare with.
        const std::string key = GiftKey(path);
        const int keys = game->PrefInt("KEYS1");
        const Prefs before = game->ReadPrefs();
        const size_t sounds = game->SoundCount();
        if (!game->ClickAt(path)) {
            ADD_FAILURE() << "gift " << index << " refused the tap";
            return false;
        }
        EXPECT_TRUE(game->Played("uikey-giftOpen", sounds));
        EXPECT_EQ(game->GetAt(path, "GiftElement", "opened"), true);
        // No time is stepped after the tap, so the key must be taken and the power-ups saved at
        // once, before the unwrapping ends.
        EXPECT_EQ(game->PrefInt("KEYS1"), keys - 1);
        // A power-up that was never granted has no row and counts as 0. The row for "next" is
        // BONUSnext1.
        const auto count = [](const Prefs& prefs, const std::string& kind) {
            const auto it = prefs.find("BONUS" + kind + "1");
            return it == prefs.end() ? 0 : it->second.get<int>();
        };
        const Prefs after = game->ReadPrefs();
        for (const char* kind : {"next", "half", "reload"}) {
            // A gift "all" gives 5 of each kind, and a gift named after one kind gives 3 of that
            // kind only. For "half" the three passes expect 0, 3 and 0 more.
            const int granted = key == "all" ? 5 : key == kind ? 3 : 0;
            EXPECT_EQ(count(after, kind), count(before, kind) + granted) << "gift \"" << key << "\", power-up " << kind;
        }
        return true;
    }

    // Declared before game, so the process ends before its folder is removed.
    TempDir data;
    std::unique_ptr<FlowGame> game;
};

TEST_F(FlowGifts, TwoKeysOpenNothingAndTheKeyWonInAMatchOpensThePanelOnTheWayHome) {
    Launch(2);
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGift"));
    EXPECT_EQ(HeldKeysShown("uiInGameKeys"), 2);
    ASSERT_TRUE(game->StartMatch(Mode::Quiz));
    const size_t sounds = game->SoundCount();
    ASSERT_TRUE(game->WinMatch()) << "every computer contestant, the key carrier too, is eliminated";
    EXPECT_TRUE(game->Played("uikey-keyTake", sounds));
    // The 2 seeded keys and the one taken from the carrier.
    EXPECT_EQ(game->PrefInt("KEYS1"), 3);
    EXPECT_EQ(HeldKeysShown("uiInGameKeys"), 3);
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGift")) << "the panel waits for the home screen";
    ASSERT_TRUE(game->Collect(false));
    game->Step(0.1);
    EXPECT_TRUE(game->Active("UIKeys", "uiBuyGift"));
}

TEST_F(FlowGifts, ThreeKeysOpenThePanelWithNineWrappedGifts) {
    Launch(3);
    ASSERT_TRUE(game->Active("UIKeys", "uiBuyGift"));
    const std::vector<GiftView> gifts = Gifts();
    ASSERT_EQ(gifts.size(), static_cast<size_t>(kGifts));
    for (const GiftView& gift : gifts) {
        EXPECT_TRUE(gift.wrapped);
        EXPECT_FALSE(gift.open);
    }
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGifSeeAds"));
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGiftNoThanks"));
    // Just past the half second after which the held keys appear.
    game->Step(0.6);
    EXPECT_TRUE(game->Active("UIKeys", "uiBuyGiftKeysBackground")) << "the held keys show half a second later";
    EXPECT_EQ(HeldKeysShown("uiBuyGiftKeys"), 3);
}

TEST_F(FlowGifts, AGiftOpensForAKeyGrantsItsPowerUpsAndOpensOnlyOnce) {
    Launch(3);
    game->Step(0.6);
    ASSERT_TRUE(OpenGift(0));
    game->Step(0.6);
    EXPECT_FALSE(Gifts()[0].wrapped) << "unwrapped 0.55 s after the tap";
    EXPECT_TRUE(Gifts()[0].open);
    EXPECT_EQ(HeldKeysShown("uiBuyGiftKeys"), 2);
    const Prefs before = game->ReadPrefs();
    // The result of the tap is ignored on purpose: whether it is refused or not, the saved rows
    // must stay the same.
    game->ClickAt(game->GiftPath(0));
    EXPECT_EQ(game->ReadPrefs(), before) << "an open gift gives nothing more";
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGifSeeAds")) << "keys are left";
}

TEST_F(FlowGifts, TheLastKeyBringsTheAdvertisementForThreeMoreAndTheLeaveButton) {
    Launch(3);
    game->Step(0.6);
    // Uses up all three keys, which swaps the key display for the advertisement button.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(OpenGift(i));
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGiftKeysBackground"));
    EXPECT_TRUE(game->Active("UIKeys", "uiBuyGifSeeAds"));
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGiftNoThanks"));
    // Just past the 2 s delay of the leave button.
    game->Step(2.1);
    EXPECT_TRUE(game->Active("UIKeys", "uiBuyGiftNoThanks")) << "the leave button shows 2 s later";

    // The button needs a loaded advertisement, so wait for one before pressing it.
    ASSERT_TRUE(game->WaitRewardedReady());
    ASSERT_TRUE(game->Click("UIKeys", "uiBuyGifSeeAds"));
    ASSERT_TRUE(game->WatchAd(true));
    EXPECT_EQ(game->PrefInt("KEYS1"), 3);
    EXPECT_TRUE(game->Active("UIKeys", "uiBuyGiftKeysBackground"));
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGifSeeAds"));
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGiftNoThanks"));

    // The earlier gifts 0 to 2 stay open, so the new keys go to the next ones.
    ASSERT_TRUE(OpenGift(3));
    EXPECT_FALSE(game->Click("UIKeys", "uiBuyGiftNoThanks")) << "hidden while keys are left";
}

TEST_F(FlowGifts, TheNinthGiftClosesThePanelByItselfWithoutTheLeaveButton) {
    Launch(3);
    game->Step(0.6);
    // Three rounds of three keys open gifts 0 to 8. Only the first two rounds end with an
    // advertisement, because after the ninth gift there is nothing left to open.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(OpenGift(round * 3 + i));
        if (round == 2) break;
        ASSERT_TRUE(game->WaitRewardedReady());
        ASSERT_TRUE(game->Click("UIKeys", "uiBuyGifSeeAds"));
        ASSERT_TRUE(game->WatchAd(true));
    }
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGifSeeAds"));
    game->Step(0.6);
    for (const GiftView& gift : Gifts()) EXPECT_FALSE(gift.wrapped);
    // Now 0.6 + 1.9 = 2.5 s after the last tap: past the 2 s at which the leave button would
    // normally show, but before the panel closes at 3 s.
    game->Step(1.9);
    EXPECT_TRUE(game->Active("UIKeys", "uiBuyGift"));
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGiftNoThanks"));
    // Brings the total to 3.2 s, just past the closing time.
    game->Step(0.7);
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGift")) << "closed 3 s after the last key";
}

TEST_F(FlowGifts, TheLeaveButtonClosesThePanelWithGiftsStillWrapped) {
    Launch(3);
    game->Step(0.6);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(OpenGift(i));
    game->Step(2.1);
    ASSERT_TRUE(game->Click("UIKeys", "uiBuyGiftNoThanks"));
    EXPECT_FALSE(game->Active("UIKeys", "uiBuyGift"));
    EXPECT_EQ(game->PrefInt("KEYS1"), 0);
    // The gifts can still be read from the tree after the panel is hidden; the fourth was never
    // opened.
    EXPECT_TRUE(Gifts()[3].wrapped);
}

}
