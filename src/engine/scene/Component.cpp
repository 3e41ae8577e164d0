/*
 * Guards the lifecycle hooks with flags, so that Awake and OnDestroy run at most once and OnEnable
 * alternates with OnDisable.
 */
#include "engine/scene/Component.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Outside a scene or on an inactive node only the flag changes; Node::NotifyActivation reads
    // it when the node becomes active.
    if (!node_ || !node_->GetScene() || !node_->ActiveInHierarchy()) return;
    if (enabled) {
        RunAwake();
        RunEnable();
    } else {
        RunDisable();
    }
}

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->ActiveInHierarchy(); }

void Component::RunAwake() {
    if (awoken_ || destroyed_) return;
    awoken_ = true;
    Awake();
}

void Component::RunEnable() {
    if (enabledNotified_ || destroyed_ || !awoken_) return;
    enabledNotified_ = true;
    OnEnable();
}

void Component::RunDisable() {
    if (!enabledNotified_) return;
    enabledNotified_ = false;
    OnDisable();
}

void Component::RunDestroy() {
    if (destroyed_) return;
    // Disabling goes first, so that OnDisable precedes OnDestroy. A component that never awoke
    // gets neither.
    RunDisable();
    destroyed_ = true;
    if (awoken_) OnDestroy();
}

}
