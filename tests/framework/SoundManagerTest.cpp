/*
 * Plays effects and music through SoundManager and checks the sources it creates, the clips that
 * reach the audio backend and the lines it logs. An effect is known by its name followed by an
 * optional key. That identity decides which source is reused and which repeats are dropped as too
 * close together. The player's settings are consulted before anything starts, and music has a
 * single source of its own, apart from the effects.
 */
#include <gtest/gtest.h>

#include "FrameworkHarness.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/SoundManager.h"

using namespace Orvanta::Playframe;

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    // Replaces root and sound along with the harness, so pointers from an earlier launch must not
    // be kept across a call.
    void Launch(const nlohmann::json& patch = nlohmann::json::object()) {
        harness.reset();  // one run at a time: the old one gives back the content root and the store
        harness = std::make_unique<fwtest::FrameworkHarness>(patch);
        root = harness->Start();
        sound = root->soundManager.Get();
        ASSERT_NE(sound, nullptr);
    }
    void SetUp() override { Launch(); }

    // Counts what reached the audio backend in this launch, by full content path such as
    // Sounds/Effects/coin and not by the short effect name.
    size_t Plays(const std::string& clip) const {
        size_t count = 0;
        for (const auto& play : harness->Audio().Plays())
            if (play.clip == clip) ++count;
        return count;
    }

    // Looks at direct children of the manager's node, so a source attached to another node is not
    // counted.
    int EffectNodes(const std::string& name) const {
        int count = 0;
        for (const auto& child : sound->GetNode()->Children())
            if (child->Name() == name) ++count;
        return count;
    }

    std::unique_ptr<fwtest::FrameworkHarness> harness;
    OVManager* root = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, TheLibrariesHoldEveryShippedClip) {
    for (const char* name : {"button", "player-pressButton", "player-winStep", "applaud", "equal", "coin",
                             "uibonuses-bonus", "player-buy", "player-select", "uikey-keyTake", "uikey-giftOpen",
                             "uitrophies-trophyInGame", "uiunlock-unlock"})
        EXPECT_FALSE(sound->GetEffectAudioClip(name).Empty()) << name;
    EXPECT_FALSE(sound->GetMusicAudioClip("Music0").Empty());
    // An unknown name gives an empty clip.
    EXPECT_TRUE(sound->GetEffectAudioClip("nothing").Empty());
}

TEST_F(SoundManagerTest, ARepeatWithinDeltaIsDroppedAndALaterOneReusesTheSource) {
    engine::AudioSource* first = sound->PlayEffect("coin");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sound->PlayEffect("coin"), nullptr) << "same frame, inside 0.03 s";
    EXPECT_EQ(Plays("Sounds/Effects/coin"), 1u);
    harness->Frames(2);  // 0.067 s later
    // Once the window has passed, the same source plays again: two plays, but still one node.
    EXPECT_EQ(sound->PlayEffect("coin"), first);
    EXPECT_EQ(Plays("Sounds/Effects/coin"), 2u);
    EXPECT_EQ(EffectNodes("AudioSourceEffects-coin"), 1);
}

TEST_F(SoundManagerTest, TheDeltaOfTheRequestSetsTheWindow) {
    // The third argument is the key and the fourth the window in seconds.
    ASSERT_NE(sound->PlayEffect("equal", 1.0f, "", 0.5f), nullptr);
    harness->RunSeconds(0.4f);
    EXPECT_EQ(sound->PlayEffect("equal", 1.0f, "", 0.5f), nullptr);
    // Now 0.6 s after the first play, beyond the 0.5 s window. The dropped request at 0.4 s did
    // not restart it, or only 0.2 s would have passed and this play would be dropped too.
    harness->RunSeconds(0.2f);
    EXPECT_NE(sound->PlayEffect("equal", 1.0f, "", 0.5f), nullptr);
}

TEST_F(SoundManagerTest, KeysGetTheirOwnSourcesAndWindows) {
    // The key is appended to the name, so these two are registered as coina and coinb. Each has
    // its own source and its own window, though both nodes carry the same name.
    engine::AudioSource* a = sound->PlayEffect("coin", 1.0f, "a");
    engine::AudioSource* b = sound->PlayEffect("coin", 1.0f, "b");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(EffectNodes("AudioSourceEffects-coin"), 2);
    EXPECT_EQ(sound->PlayEffect("coin", 1.0f, "a"), nullptr);
    EXPECT_EQ(sound->GetEffectAudioSource("coina"), a);
    EXPECT_EQ(sound->GetEffectAudioSource("coinb"), b);
}

TEST_F(SoundManagerTest, VolumeAndPitchAreSetOnTheSource) {
    engine::AudioSource* source = sound->PlayEffect("applaud", 0.3f);
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
    ASSERT_FALSE(harness->Audio().Plays().empty());
    // The backend must receive the volume as well, not just the source.
    EXPECT_FLOAT_EQ(harness->Audio().Plays().back().volume, 0.3f);
    harness->Frames(2);
    // A bare string literal converts to bool more readily than to std::string in C++, so an
    // overload with a loop flag could take it. Wrapping the key here leaves no doubt about which
    // is meant.
    source = sound->PlayEffect("applaud", 0.6f, 1.5f, std::string("k"));
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->pitch, 1.5f);
    EXPECT_FALSE(source->loop) << "a text key is a key, never the loop flag";
}

TEST_F(SoundManagerTest, AMissingEffectIsLogged) {
    EXPECT_EQ(sound->PlayEffect("nope"), nullptr);
    EXPECT_EQ(fwtest::CountLog("[SOUNDMANAGER] EFFECT NOT FOUND nope"), 1);
    // A failed play leaves no element behind.
    EXPECT_EQ(sound->EffectCount(), 0u);
    sound->StopEffect("nope");
    EXPECT_EQ(sound->GetEffectAudioSource("nope"), nullptr);
    // One line each from PlayEffect, StopEffect and GetEffectAudioSource.
    EXPECT_EQ(fwtest::CountLog("[SOUNDMANAGER] EFFECT NOT FOUND nope"), 3);
}

TEST_F(SoundManagerTest, ThePlayerSettingGatesEffectsBeforeTheNameIsLookedUp) {
    engine::AudioSource* playing = sound->PlayEffect("applaud");
    ASSERT_NE(playing, nullptr);
    root->dataManager->SetSoundEffect(false);
    // Moves past the repeat window, so the null results below come from the setting.
    harness->Frames(2);
    EXPECT_EQ(sound->PlayEffect("coin"), nullptr);
    EXPECT_EQ(sound->PlayEffect("nope"), nullptr);
    EXPECT_FALSE(engine::Log::Contains("EFFECT NOT FOUND nope"));
    EXPECT_TRUE(playing->IsPlaying()) << "turning effects off does not cut what already plays";
    root->dataManager->SetSoundEffect(true);
    EXPECT_NE(sound->PlayEffect("coin"), nullptr);
}

TEST(SoundManagerConfigTest, AGameWithoutEffectsPlaysNone) {
    // Here the game's configuration leaves effects out altogether, whatever the player has chosen.
    fwtest::FrameworkHarness harness({{"SoundEffect", false}});
    OVManager* root = harness.Start();
    EXPECT_EQ(root->soundManager->PlayEffect("coin"), nullptr);
    EXPECT_TRUE(harness.Audio().Plays().empty());
}

TEST_F(SoundManagerTest, AnElementAttachedToADestroyedNodeIsReplaced) {
    engine::Node* contestant = harness->GetScene().CreateNode("Contestant");
    // The node becomes the parent of the source, and the last argument is its hearing distance.
    // Such a source is fully spatial, with a blend of 1.
    engine::AudioSource* attached = sound->PlayEffect("player-pressButton", 1.0f, 1.0f, contestant, 10.0f);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->GetNode()->Parent(), contestant);
    EXPECT_FLOAT_EQ(attached->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(attached->maxDistance, 10.0f);
    // A raw pointer would dangle after the destruction, whereas this reference turns false and can
    // still be tested.
    const engine::Ref<engine::AudioSource> old = attached;
    harness->GetScene().Destroy(contestant);
    harness->Frames(2);
    EXPECT_FALSE(old);
    // The manager has dropped the element whose source died with its node. The next request
    // therefore builds a new source, this time under the manager itself.
    EXPECT_EQ(sound->EffectCount(), 0u);
    engine::AudioSource* fresh = sound->PlayEffect("player-pressButton");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetNode()->Parent(), sound->GetNode());
}

TEST_F(SoundManagerTest, OnlyLoopingElementsPauseAndResume) {
    // With the key, the element is registered as applaudloop, the name that PauseEffect and
    // UnPauseEffect need.
    engine::AudioSource* loop = sound->PlayEffect("applaud", 1.0f, 1.0f, true, "loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->loop);
    sound->PauseEffect("applaudloop");
    EXPECT_FALSE(loop->IsPlaying());
    sound->UnPauseEffect("applaudloop");
    EXPECT_TRUE(loop->IsPlaying());

    ASSERT_NE(sound->PlayEffect("coin"), nullptr);
    // A known effect that does not loop is reported and left alone, unlike an unknown key.
    sound->PauseEffect("coin");
    EXPECT_EQ(fwtest::CountLog("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING coin"), 1);
    sound->PauseEffect("unknown");
    EXPECT_FALSE(engine::Log::Contains("unknown")) << "an unknown key is ignored silently";
}

TEST_F(SoundManagerTest, MusicPlaysPausesAndFollowsTheSetting) {
    // No music source exists until a track has really been started.
    EXPECT_EQ(sound->GetMusicAudiosource(), nullptr);
    sound->PlayMusic("Nope");
    EXPECT_EQ(fwtest::CountLog("[SOUNDMANAGER] MUSIC NOT FOUND Nope"), 1);
    sound->PlayMusic("Music0");
    engine::AudioSource* music = sound->GetMusicAudiosource();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetNode()->Name(), "AudioSourceMusics");
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_TRUE(music->IsPlaying());

    root->dataManager->SetSoundMusic(false);
    // The setting is saved first, and this call then brings the track into line with it, pausing
    // or resuming as needed.
    sound->CheckStartStopMusic();
    EXPECT_FALSE(music->IsPlaying());
    sound->UnPauseMusic();
    EXPECT_FALSE(music->IsPlaying()) << "the music setting is off";
    root->dataManager->SetSoundMusic(true);
    sound->CheckStartStopMusic();
    EXPECT_TRUE(music->IsPlaying());
    sound->StopMusic();
    EXPECT_FALSE(music->IsPlaying());
    // Stopping also takes the clip off the source, so the track has to be requested again with
    // PlayMusic.
    EXPECT_TRUE(music->clip.Empty());
}

TEST_F(SoundManagerTest, MusicNeverStartsWhenItIsOff) {
    root->dataManager->SetSoundMusic(false);
    sound->PlayMusic("Music0");
    // With the setting off, not even the source is created, so callers must expect null here.
    EXPECT_EQ(sound->GetMusicAudiosource(), nullptr);
}

}
