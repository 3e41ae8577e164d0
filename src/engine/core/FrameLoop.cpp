/*
 * Drives the engine one frame at a time: the clock moves first, then the scene, scheduler, tweens
 * and registered systems run in a fixed order.
 */
#include "engine/core/FrameLoop.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void FrameLoop::AddSystem(Phase phase, System system) { systems_.emplace_back(phase, std::move(system)); }

void FrameLoop::RunPhase(Phase phase) {
    // Systems of one phase run in the order they were added.
    for (auto& [p, system] : systems_)
        if (p == phase) system();
}

void FrameLoop::Frame(float realSeconds) {
    Time::Advance(realSeconds);
    RunPhase(Phase::Input);
    scene_.RunStartsAndUpdates();
    Scheduler::Instance().Run();
    TweenManager::Instance().Update(Time::deltaTime(), Time::unscaledDeltaTime());
    RunPhase(Phase::Animation);
    RunPhase(Phase::Physics);
    RunPhase(Phase::Render);
    scene_.FlushDestroyed();
}

int FrameLoop::Run(float realSeconds, float step) {
    int frames = 0;
    // Half a step of slack rounds to the nearest frame count and absorbs rounding in the sum: with
    // a step of 0.3, 1.0 s runs 3 frames and 1.1 s runs 4. The step must be above zero, or done
    // never advances.
    for (double done = 0.0; done + step * 0.5 < realSeconds; done += step, ++frames) Frame(step);
    return frames;
}

void ResetEngineState() {
    Time::Reset();
    Scheduler::Instance().Clear();
    TweenManager::Instance().Clear();
    Input::Clear();
}

}
