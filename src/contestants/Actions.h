#pragma once
#include "match/OvBehaviour.h"

namespace Orvanta {

// Relays the press event of a contestant's button-press animation to its contestant.
// Sits on the node of the model's animator.
class Actions : public OvBehaviour {
    ENGINE_COMPONENT(Actions)
public:
    static constexpr const char* EVENT_ACTION_PUSHED = "ActionPushed";

    void ActionPushed();
    bool OnAnimationEvent(const std::string& name) override;
};

}
