/*
 * Collects the scene's animators each frame and advances them one by one, checking each again
 * right before its turn because an earlier one's events may have changed it.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

void AnimationSystem::Step(Scene& scene, float dt) {
    // Handles, not pointers: an event handler may destroy or disable other animators.
    std::vector<Ref<Animator>> animators;
    for (Animator* animator : scene.FindComponents<Animator>(false)) animators.emplace_back(animator);
    for (const auto& ref : animators)
        if (Animator* animator = ref.Get(); animator && animator->IsActiveAndEnabled()) animator->Advance(dt);
}

void AnimationSystem::Install(FrameLoop& loop) {
    // The callback holds this reference, so the scene must outlive it.
    Scene& scene = loop.GetScene();
    loop.AddSystem(FrameLoop::Phase::Animation, [&scene] { Step(scene, Time::deltaTime()); });
}

}
