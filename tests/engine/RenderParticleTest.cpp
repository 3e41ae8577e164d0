/*
 * Checks the life of particle systems: when they emit, how their particles change with age and
 * when the whole system counts as finished. Most tests configure a system while its node is
 * inactive, let it wake and then step it by hand with Simulate, so simulated time depends only on
 * the number of steps. The last test lets a frame loop do the stepping instead. Playing and being
 * alive are separate states: a stopped system stays alive while particles remain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

class RenderParticleTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }

    // Created on an inactive node so its fields are set before it wakes, as a template does.
    ParticleSystem* System(const std::function<void(ParticleSystem&)>& setup) {
        Node* node = scene.CreateNode("Fx");
        node->SetActive(false);
        auto* system = node->AddComponent<ParticleSystem>();
        setup(*system);
        node->SetActive(true);
        return system;
    }
    // Seconds of simulation until the system is no longer alive (or the limit).
    static float Lifespan(ParticleSystem* system, float step, float limit = 20.0f) {
        // Time is summed per step, so the result is a multiple of the step and can lie slightly
        // past the real end. A system that does not die returns at the limit instead of hanging
        // the test.
        float t = 0.0f;
        while (system->IsAlive() && t < limit) {
            system->Simulate(step);
            t += step;
        }
        return t;
    }

    Scene scene;
};

TEST_F(RenderParticleTest, EndsWhenTheDurationIsOverAndTheLastParticleDied) {
    struct Case {
        int burst;
        float rate;
        float duration;
        float lifetime;
        float end;  // seconds until IsAlive() turns false
    };
    const float step = 1.0f / 30.0f;
    // In the second case the last particles leave shortly before 0.5 s and live for 3 s, so the
    // end is near 3.5 s; the burst of 5 is gone by 3 s.
    const Case cases[] = {
        {0, 30, 2, 0.5f, 2.5f},  // emitting until the end: duration + lifetime
        {5, 10, 0.5f, 3, 3.5f},
        {20, 0, 1, 1, 1},        // a burst alone dies with its lifetime...
        {20, 0, 1, 3, 3},        // ...which may outlast the duration
        {0, 0, 3, 1, 3},         // nothing emitted: plays out its duration
    };
    for (const Case& c : cases) {
        ParticleSystem* system = System([&](ParticleSystem& s) {
            s.burst = c.burst;
            s.rate = c.rate;
            s.duration = c.duration;
            s.lifetime = c.lifetime;
        });
        EXPECT_TRUE(system->IsPlaying());
        // Two steps, about 0.067 s, are allowed because emission and death both fall on whole
        // steps.
        EXPECT_NEAR(Lifespan(system, step), c.end, 2 * step) << "burst " << c.burst << " rate " << c.rate;
        EXPECT_FALSE(system->IsPlaying());
        EXPECT_TRUE(system->Particles().empty());
    }
}

TEST_F(RenderParticleTest, BurstAtPlayThenRateOverTheDuration) {
    ParticleSystem* system = System([](ParticleSystem& s) {
        s.burst = 10;
        s.rate = 20;
        s.duration = 1;
        s.lifetime = 5;
    });
    EXPECT_EQ(system->Particles().size(), 10u);
    for (int i = 0; i < 60; ++i) system->Simulate(1.0f / 30.0f);  // 2 s: emission stops after 1 s
    // The burst gives 10 and one second at rate 20 gives 20 more. All 30 are still there after 2 s
    // because each lives for 5 s.
    EXPECT_NEAR(static_cast<float>(system->Particles().size()), 30.0f, 1.0f);
}

TEST_F(RenderParticleTest, MaxParticlesCapsEmission) {
    ParticleSystem* system = System([](ParticleSystem& s) {
        s.burst = 50;
        s.maxParticles = 12;
    });
    EXPECT_EQ(system->Particles().size(), 12u);
}

TEST_F(RenderParticleTest, StopEndsEmissionButParticlesLiveOn) {
    ParticleSystem* system = System([](ParticleSystem& s) {
        s.looping = true;
        s.rate = 10;
        s.lifetime = 1;
    });
    // 90 steps are 3 s, long enough for particles with a lifetime of 1 s to be dying and replaced
    // at a steady pace.
    for (int i = 0; i < 90; ++i) system->Simulate(1.0f / 30.0f);
    EXPECT_TRUE(system->IsPlaying()) << "a looping system plays on";
    system->Stop();
    EXPECT_TRUE(system->IsAlive());
    // At rate 10 a particle leaves every 0.1 s, so the youngest is up to 0.1 s old at the stop and
    // has 0.9 to 1 s left. The tolerance covers that spread and the rounding to whole steps.
    EXPECT_NEAR(Lifespan(system, 1.0f / 30.0f), 0.95f, 0.12f);
}

TEST_F(RenderParticleTest, PlayOnAwakeOffWaitsForPlay) {
    ParticleSystem* system = System([](ParticleSystem& s) { s.playOnAwake = false; });
    EXPECT_FALSE(system->IsAlive());
    system->Play();
    EXPECT_TRUE(system->IsAlive());
    // The setup gives no burst, so these 20 come from the default, and they are there before any
    // step is simulated.
    EXPECT_EQ(system->Particles().size(), 20u);
}

TEST_F(RenderParticleTest, GravityColourAndSizeFollowTheParticlesLife) {
    ParticleSystem* system = System([](ParticleSystem& s) {
        s.burst = 5;
        s.speed = 0;
        s.gravity = 1;
        s.lifetime = 1;
        s.startSize = 0.4f;
        s.endSize = 0;
        s.startColor = {1, 0, 0, 1};
        s.endColor = {0, 0, 1, 0};
    });
    // 15 steps are 0.5 s, half the lifetime, so size and colour must be midway: 0.4 to 0 gives
    // 0.2, and red, blue and alpha give 0.5. With no speed of its own, a particle falls about 9.81
    // * 0.25 / 2 = 1.2 units.
    for (int i = 0; i < 15; ++i) system->Simulate(1.0f / 30.0f);
    for (const auto& p : system->Particles()) {
        EXPECT_LT(p.position.y, -1.0f) << "fell about g t^2 / 2";
        EXPECT_NEAR(p.size, 0.2f, 1e-3f);
        EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
        EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    }
}

TEST_F(RenderParticleTest, PaletteGivesEachParticleOneOfItsColours) {
    const std::vector<Color> palette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    ParticleSystem* system = System([&](ParticleSystem& s) {
        // Sixty particles for three colours make it very unlikely that a random pick misses one of
        // them.
        s.burst = 60;
        s.palette = palette;
    });
    std::set<int> seen;
    for (const auto& p : system->Particles()) {
        // Alpha is set to 1 before the search, so only red, green and blue have to match the
        // palette.
        const auto it = std::find(palette.begin(), palette.end(), p.color.WithAlpha(1));
        ASSERT_NE(it, palette.end());
        seen.insert(static_cast<int>(it - palette.begin()));
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(RenderParticleTest, ParticlesNeverDrawFromTheGamesRandomSource) {
    Random::Seed(42);
    const uint64_t expected = Random::Next();
    // Seeding again restarts the same sequence. If a particle took even one number from it, the
    // next value would no longer equal the first one.
    Random::Seed(42);
    System([](ParticleSystem& s) { s.burst = 30; })->Simulate(0.1f);
    EXPECT_EQ(Random::Next(), expected);
}

TEST_F(RenderParticleTest, FrameLoopSimulatesActiveSystemsOnly) {
    FrameLoop loop(scene);
    ParticleSystem::InstallSimulation(loop);
    ParticleSystem* shown = System([](ParticleSystem& s) { s.lifetime = 0.5f; });
    ParticleSystem* hidden = System([](ParticleSystem& s) { s.lifetime = 0.5f; });
    // Hidden only after it has begun to play, so it has live state that must stand still while the
    // loop runs.
    hidden->GetNode()->SetActive(false);
    // 45 frames are 1.5 s, enough for the shown system to finish.
    for (int i = 0; i < 45; ++i) loop.Frame(1.0f / 30.0f);
    EXPECT_FALSE(shown->IsAlive());
    EXPECT_TRUE(hidden->IsAlive());
}

}
