/*
 * Times two per-frame engine services in isolation: the scheduler's delayed callbacks and the
 * tween manager's update. Both are process-wide singletons, so each benchmark resets the engine
 * state before it fills them. Time is advanced by hand in steps of 1/30 s.
 */
#include <benchmark/benchmark.h>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"

namespace {

// An empty component that serves only as the owner Invoke asks for.
class BenchHost : public engine::Component {
    ENGINE_COMPONENT(BenchHost)
};

// Schedules 10,000 delayed callbacks and runs frames until every one has fired.
void BM_Schedule10000Callbacks(benchmark::State& state) {
    engine::Scene scene;
    auto* host = scene.CreateNode("Host")->AddComponent<BenchHost>();
    int fired = 0;
    for (auto _ : state) {
        // The reset and the scheduling sit inside the timed loop, so their cost is part of the
        // figure.
        engine::ResetEngineState();
        for (int i = 0; i < 10000; ++i)
            engine::Scheduler::Instance().Invoke(host, 0.001f * static_cast<float>(i % 100), [&fired] { ++fired; });
        // Delays run from 0 to 0.099 s, and three steps of 1/30 s add up to 0.1 s. Time advances
        // before Run so that each pass sees the new time.
        while (engine::Scheduler::Instance().Pending() > 0) {
            engine::Time::Advance(1.0f / 30.0f);
            engine::Scheduler::Instance().Run();
        }
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Schedule10000Callbacks)->Unit(benchmark::kMillisecond);

// One frame of 10,000 running tweens on 1,000 nodes.
void BM_Advance10000Tweens(benchmark::State& state) {
    engine::ResetEngineState();
    engine::Scene scene;
    for (int n = 0; n < 1000; ++n) {
        engine::Node* node = scene.CreateNode("N");
        // At 1/30 s a frame, a 1e6 s tween needs 30 million frames to reach its end, so the load
        // stays at 10,000.
        for (int t = 0; t < 10; ++t)
            engine::tweens::LocalMoveAxis(node, t % 3, 100.0f, 1e6f)->SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) engine::TweenManager::Instance().Update(1.0f / 30.0f, 1.0f / 30.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
    // The manager outlives this function, while the nodes its tweens move go with the local scene.
    engine::TweenManager::Instance().Clear();
}
BENCHMARK(BM_Advance10000Tweens)->Unit(benchmark::kMicrosecond);

}

ENGINE_REGISTER_COMPONENT(BenchHost)
