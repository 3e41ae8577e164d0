/*
 * Declares a manager whose status is an empty string and whose delete call does nothing.
 */
#pragma once
#include <string>

#include "framework/BaseManager.h"

namespace Orvanta::Playframe {

// Push notifications: none on this system.
class PushNotificationManager : public BaseManager {
    ENGINE_COMPONENT(PushNotificationManager)
public:
    std::string GetStatus() const { return ""; }
    void DeleteNotification(const std::string&) {}

    void Awake() override;
};

}
