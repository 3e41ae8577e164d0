/*
 * Registers the component with the framework root on waking, when there is one.
 */
#include "framework/NoInternetManager.h"

#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(NoInternetManager)

void NoInternetManager::Awake() {
    if (OVManager* root = RegistrationRoot()) root->noInternetManager = this;
}

}
