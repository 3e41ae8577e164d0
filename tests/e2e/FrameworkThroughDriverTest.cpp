/*
 * Checks two framework services of the running game through its driver: the pacing of interstitial
 * advertisements and the sound effects switch. The advertisement test compares two clocks, game
 * time and real time, because the first stops behind an advertisement while the interval keeps
 * counting in the second. The sound test reads the log of played clips through a cursor that moves
 * on with every read, so a read whose result is dropped serves to clear earlier clips before a
 * check. Waiting times come from the shipped configuration and not from constants here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriverFixture.h"

using nlohmann::json;

namespace {

// Compared with the plain numbers the driver reports, so they have to follow the game's own enums
// if those change.
constexpr int kHome = 1, kPlaying = 2;  // Game.States
constexpr int kAnswering = 1;           // AMap.States
constexpr double kFrame = 1.0 / 30.0;

// The game binary seen through the driver, with no analytics server.
class FrameworkThroughDriverTest : public DriverFixture {
protected:
    void Launch() { DriverFixture::Launch({"--analytics-url", ""}); }

    // Waits for a clean exit before launching again, so the new process starts from what the old
    // one saved. The sound cursor is left as it was; a test that reads sounds afterwards has to
    // set it back to 0.
    void Restart() {
        Ok({{"cmd", "quit"}});
        ASSERT_EQ(game_->Finish(), 0);
        Launch();
    }

    // Takes a point on the real clock, not a duration, and does nothing when that point has
    // already passed. With the clock at 12.0, a call with 15.0 steps 3.0.
    void StepUntilReal(double realTime) {
        if (realTime > realTime_) Step(realTime - realTime_);
    }

    bool AdOnScreen() { return Active("HouseAdOverlay"); }

    // Steps until a question is open, at least one frame.
    void WaitForAnswering() {
        Step(0.1);
        // Gives up after about 10 seconds of steps, so a match that never opens a question fails
        // the assertion instead of hanging.
        for (int i = 0; i < 100 && State("AMap") != kAnswering; ++i) Step(0.1);
        ASSERT_EQ(State("AMap"), kAnswering);
    }

    // Sound effects requested since the last call.
    // Clips played since the last call, music and effects; only effects when asked.
    std::vector<std::string> NewSounds(bool effectsOnly = false) {
        const json answer = Ok({{"cmd", "sounds"}, {"since", soundsSeen_}});
        // Moves the cursor past the clips just returned; an answer without "next" leaves it in
        // place.
        soundsSeen_ = answer.value("next", soundsSeen_);
        std::vector<std::string> clips;
        for (const json& s : answer["sounds"]) {
            const std::string clip = s["clip"].get<std::string>();
            if (!effectsOnly || clip.starts_with("Sounds/Effects/")) clips.push_back(clip);
        }
        return clips;
    }

    std::vector<float> SoundSwitchTint() {
        // The field holds a reference to the switch's object, and its value serves as the path for
        // the second query. A missing colour gives an empty vector, which equals neither tint.
        const json path = Field("SettingManager", "bSoundEffect");
        const json color = Ok({{"cmd", "get"}, {"path", path}, {"component", "Image"}, {"field", "color"}})["value"];
        return color.is_array() ? color.get<std::vector<float>>() : std::vector<float>{};
    }

    json StoredSoundEffect() {
        const json prefs = Ok({{"cmd", "prefs"}});
        // Matched by prefix, as the stored key may carry a suffix. Null means nothing is stored,
        // which differs from a stored 0, the value for off.
        for (const json& entry : prefs["prefs"])
            if (entry["key"].get<std::string>().rfind("SOUNDEFFECT", 0) == 0) return entry["value"];
        return nullptr;
    }

    size_t soundsSeen_ = 0;
};

TEST_F(FrameworkThroughDriverTest, InterstitialsKeepTheirIntervalAndStopTheGameWhileShown) {
    const json config = ShippedConfig();
    const double interval = config["InterstitialInterval"].get<double>();
    const double ready = config["houseAds"]["initDelay"].get<double>();
    const double closeAfter = config["houseAds"]["interstitial"]["closeAfter"].get<double>();
    Launch();
    Step(1.0);
    // After one second the service has been ready for 1.0 - ready seconds. With a delay of 0.4 and
    // an interval of 30, about 29.4 should remain, give or take two frames.
    EXPECT_NEAR(Field("AdsManager", "_delayInterstitial").get<double>(), interval - (1.0 - ready), 2 * kFrame)
        << "the interval counts down in real time from the moment the service is ready";

    // The first request of the run is refused and its transition goes on at once.
    ASSERT_TRUE(Click("MenuHome", "bThisOrThat"));
    EXPECT_FALSE(AdOnScreen());
    EXPECT_EQ(State("Game"), kPlaying);
    // The refused first request leaves this set, so the next refusal comes from the interval
    // alone.
    EXPECT_EQ(Field("AdsManager", "_canDisplayInterstitial"), true);
    WaitForAnswering();
    ASSERT_TRUE(Click("MenuGame", "bBack"));
    EXPECT_FALSE(AdOnScreen()) << "the interval has not passed yet";
    EXPECT_EQ(State("Game"), kHome);

    StepUntilReal(ready + interval + 0.5);
    ASSERT_TRUE(Click("MenuHome", "bThisOrThat"));
    ASSERT_TRUE(AdOnScreen()) << "the interval has passed and an interstitial is loaded";
    // Drops the clips up to here, including those from the click, so that the check behind the
    // advertisement starts from an empty list.
    NewSounds();
    EXPECT_EQ(Field("AdsManager", "interstitialVisible"), true);
    EXPECT_EQ(State("Game"), kHome) << "the match starts once the advertisement closes";
    const double shownAt = time_, shownAtReal = realTime_;

    Step(2.0);
    EXPECT_NEAR(time_, shownAt, 1e-6) << "game time stands still behind the advertisement";
    EXPECT_NEAR(realTime_ - shownAtReal, 2.0, kFrame);
    EXPECT_EQ(State("Game"), kHome);
    // Two seconds into the advertisement, so this holds only while the configured closeAfter is
    // longer than that.
    EXPECT_FALSE(Click("HouseAdOverlay", "bClose")) << "the close button shows after a few seconds";
    EXPECT_TRUE(NewSounds().empty()) << "nothing of the game plays behind the advertisement";

    StepUntilReal(shownAtReal + closeAfter + 0.2);
    ASSERT_TRUE(Click("HouseAdOverlay", "bClose"));
    const double closedAtReal = realTime_;
    Step(0.0);
    EXPECT_FALSE(AdOnScreen());
    EXPECT_EQ(Field("AdsManager", "interstitialVisible"), false);
    EXPECT_EQ(State("Game"), kPlaying) << "the transition went on when the advertisement closed";
    Step(1.0);
    // The game clock stood still from showing to closing, so its advance since the showing must
    // equal the real time since the close.
    EXPECT_NEAR(time_ - shownAt, realTime_ - closedAtReal, 1e-3) << "the time scale is 1 again";

    // A full interval counts from the close: a request just before it is refused, one after it shows.
    StepUntilReal(closedAtReal + interval - 1.5);
    WaitForAnswering();
    ASSERT_TRUE(Click("MenuGame", "bBack"));
    EXPECT_FALSE(AdOnScreen()) << "less than an interval since the last close";
    EXPECT_EQ(State("Game"), kHome);
    StepUntilReal(closedAtReal + interval + 0.5);
    ASSERT_TRUE(Click("MenuHome", "bThisOrThat"));
    EXPECT_TRUE(AdOnScreen()) << "an interval after the last close";
    EXPECT_EQ(State("Game"), kHome);
}

TEST_F(FrameworkThroughDriverTest, TheSoundSwitchMutesEffectsAndIsKeptAcrossARestart) {
    Launch();
    Step(1.0);
    ASSERT_TRUE(Click("MenuHome", "bSetting"));
    EXPECT_EQ(NewSounds(true), std::vector<std::string>{"Sounds/Effects/button"}) << "effects are on by default";
    ASSERT_TRUE(Active("SettingManager", "content"));
    // White is the tint of the switch when on, grey at 0.7 when off.
    EXPECT_EQ(SoundSwitchTint(), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));

    ASSERT_TRUE(Click("SettingManager", "bSoundEffect"));
    EXPECT_EQ(StoredSoundEffect(), 0);
    EXPECT_EQ(SoundSwitchTint(), (std::vector<float>{0.7f, 0.7f, 0.7f, 1.0f}));
    ASSERT_TRUE(Click("SettingManager", "bClose"));
    EXPECT_FALSE(Active("SettingManager", "content"));
    NewSounds(true);

    ASSERT_TRUE(Click("MenuHome", "bThisOrThat"));
    WaitForAnswering();
    // Answering and stepping three seconds runs through a stretch of play, so more than the button
    // click gets its chance to be heard.
    ASSERT_TRUE(Click("MenuGame", "bAnswer1"));
    Step(3.0);
    EXPECT_TRUE(NewSounds(true).empty()) << "no effect plays with the switch off";

    Restart();
    // The cursor counted the clips of the previous process; kept, it could skip the first ones of
    // this run.
    soundsSeen_ = 0;
    Step(1.0);
    // Read before the switch is touched, so the 0 can only come from the earlier run.
    EXPECT_EQ(StoredSoundEffect(), 0);
    ASSERT_TRUE(Click("MenuHome", "bSetting"));
    EXPECT_TRUE(NewSounds(true).empty()) << "the switch is still off after a restart";
    EXPECT_EQ(SoundSwitchTint(), (std::vector<float>{0.7f, 0.7f, 0.7f, 1.0f}));

    ASSERT_TRUE(Click("SettingManager", "bSoundEffect"));
    EXPECT_EQ(StoredSoundEffect(), 1);
    EXPECT_EQ(SoundSwitchTint(), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    ASSERT_TRUE(Click("SettingManager", "bClose"));
    // Clears what the settings window played after the switch went back on, leaving exactly one
    // clip to expect from the next click.
    NewSounds(true);
    ASSERT_TRUE(Click("MenuHome", "bThisOrThat"));
    EXPECT_EQ(NewSounds(true), std::vector<std::string>{"Sounds/Effects/button"}) << "effects play again";
}

}
