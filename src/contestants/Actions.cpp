/*
 * Passes the button-press animation event on to the Player found through GetComponentInParent, and
 * returns true for that event alone, false for other names.
 */
#include "contestants/Actions.h"

#include "contestants/Player.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Actions)

void Actions::ActionPushed() {
    // An eliminated contestant (its component disabled) no longer answers.
    Player* contestant = GetNode()->GetComponentInParent<Player>();
    if (contestant && contestant->Enabled()) contestant->ActionPushed();
}

bool Actions::OnAnimationEvent(const std::string& name) {
    if (name != EVENT_ACTION_PUSHED) return false;
    ActionPushed();
    return true;
}

}
