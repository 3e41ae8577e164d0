/*
 * Puts this component on the root as pushNotificationManager when RegistrationRoot returns one.
 */
#include "framework/PushNotificationManager.h"

#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(PushNotificationManager)

void PushNotificationManager::Awake() {
    if (OVManager* root = RegistrationRoot()) root->pushNotificationManager = this;
}

}
