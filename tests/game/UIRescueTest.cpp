/*
 * Exercises an offer to continue that ends in one answer, true for rescued or false for declined.
 * Show() opens the panel and takes a callback, which the fixture uses to append each answer to
 * outcomes. An answer can come from the countdown running out, the decline button, the Back key or
 * a finished advertisement, and the list's length reveals whether more than one got through.
 * Closing an advertisement early gives no answer and starts the offer again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ScreenHarness.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/UIRescue.h"

using Orvanta::UIRescue;
using screentest::ScreenHarness;

namespace {

class UIRescueTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Node* panel = h.Node("Rescue");
        panel->SetActive(false);
        rescue = panel->AddComponent<UIRescue>();
        rescue->iGauge = h.Image("iGauge", panel);
        rescue->tNumber = h.Text("tNumber", panel);
        rescue->bYes = h.Button("bYes", panel);
        rescue->bNoThanks = h.Button("bNoThanks", panel);
        panel->SetActive(true);  // created while no offer is open: hides itself
    }

    void Offer() {
        rescue->Show([this](bool done) { outcomes.push_back(done); });
    }
    bool Shown() const { return rescue->GetNode()->ActiveSelf(); }
    std::string Number() const { return rescue->tNumber->GetText(); }

    ScreenHarness h;
    UIRescue* rescue = nullptr;
    // A list rather than a single flag, so that a second answer to the same offer would be
    // noticed.
    std::vector<bool> outcomes;
};

TEST_F(UIRescueTest, PanelPlacedActiveHidesItselfUntilAnOfferOpens) {
    EXPECT_FALSE(Shown());
    Offer();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Number(), "5");
    EXPECT_FLOAT_EQ(rescue->iGauge->fillAmount, 1.0f);
}

// Advancing one frame at a time and noting each change catches a skipped or repeated number. The
// text is read only while the panel is up, so whatever it holds after closing does not count.
TEST_F(UIRescueTest, CountdownReadsEachWholeSecondAndClosesOnceWithFalse) {
    Offer();
    std::vector<std::string> seen{Number()};
    for (int frame = 0; frame < 30 * 8; ++frame) {
        h.Frames(1);
        if (Shown() && Number() != seen.back()) seen.push_back(Number());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

// Six numbers, 5 down to 0, at about a second each: 0 gets its own second before the panel closes,
// hence six seconds and not five.
TEST_F(UIRescueTest, CountdownClosesAboutSixSecondsAfterTheOffer) {
    Offer();
    h.Seconds(5.9f);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(outcomes.empty());
    h.Seconds(0.2f);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(UIRescueTest, DeclineButtonGrowsInAfterItsDelay) {
    Offer();
    engine::Node* decline = rescue->bNoThanks->GetNode();
    h.Seconds(1.9f);
    EXPECT_FLOAT_EQ(decline->LocalScale().x, 0.0f);
    h.Seconds(0.5f);
    EXPECT_FLOAT_EQ(decline->LocalScale().x, 1.0f);
}

// Eight seconds is well past the usual close, yet no answer has been given; the decline button
// supplies it.
TEST_F(UIRescueTest, WithoutLeaveWhenFinishThePanelWaitsAtZeroForAButton) {
    rescue->leaveWhenFinish = false;
    Offer();
    h.Seconds(8.0f);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Number(), "0");
    EXPECT_TRUE(outcomes.empty());
    rescue->bNoThanks->Press();
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

// Seven seconds of advertisement outlast the six-second countdown, so the countdown has to be held
// while it runs. The second seven seconds check that nothing left over from it adds an answer
// after the rescue.
TEST_F(UIRescueTest, RewardedAdvertisementWatchedToTheEndRescuesOnce) {
    Offer();
    h.Frames(1);
    ASSERT_TRUE(rescue->bYes->Press());
    EXPECT_TRUE(h.ads().RewardedOnScreen());
    h.Seconds(7.0f);  // the countdown cannot close the panel while the advertisement runs
    EXPECT_TRUE(outcomes.empty());
    h.ads().Finish(true);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_FALSE(Shown());
    h.Seconds(7.0f);
    EXPECT_EQ(outcomes.size(), 1u);
}

// Three seconds are used up before the advertisement, but the restart goes back to 5 and hides the
// decline button again. The panel then lasts a full six seconds more, not the remaining three.
TEST_F(UIRescueTest, AdvertisementClosedEarlyRestartsTheOfferWithAFullCountdown) {
    Offer();
    h.Seconds(3.0f);
    rescue->bYes->Press();
    h.ads().Finish(false);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Number(), "5");
    EXPECT_FLOAT_EQ(rescue->bNoThanks->GetNode()->LocalScale().x, 0.0f);
    h.Seconds(6.2f);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(UIRescueTest, NoAdvertisementReadyMakesContinueUnpressable) {
    h.ads().ready = false;
    Offer();
    h.Frames(1);
    EXPECT_FALSE(rescue->bYes->interactable);
    EXPECT_FALSE(rescue->bYes->Press());
}

// A press in the frame the offer opens, before any update, finds the button already off.
TEST_F(UIRescueTest, NoAdvertisementReadyMakesContinueUnpressableFromTheFirstFrame) {
    h.ads().ready = false;
    Offer();
    EXPECT_FALSE(rescue->bYes->Press());
    EXPECT_FALSE(h.ads().RewardedOnScreen());
}

// Hide(false) answers while the advertisement is still on screen. Its later success arrives at an
// offer that is already closed and must not add true.
TEST_F(UIRescueTest, DeclineWhileAnAdvertisementRunsIsTheOnlyOutcome) {
    Offer();
    h.Frames(1);
    rescue->bYes->Press();
    rescue->Hide(false);
    h.ads().Finish(true);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
}

// The first Back is taken by the open offer and declines it; the second returns false because the
// closed panel no longer listens.
TEST_F(UIRescueTest, KeysAnswerTheOfferWhileItIsUp) {
    Offer();
    h.Frames(1);
    EXPECT_TRUE(engine::Input::HandleKey(engine::Key::Back));
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(engine::Input::HandleKey(engine::Key::Back)) << "no handler once the offer is closed";
}

}
