#pragma once
#include "framework/BaseManager.h"

namespace Orvanta::Playframe {

// Consent: keeps the player's answer to the advertising consent dialog.
class GdprManager : public BaseManager {
    ENGINE_COMPONENT(GdprManager)
public:
    void OnConsentAnswered(bool personalisedAds) const;

    void Awake() override;
};

}
