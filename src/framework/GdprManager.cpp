/*
 * Registers itself in the root on Awake and passes the consent answer to the data manager,
 * dropping it when either is absent.
 */
#include "framework/GdprManager.h"

#include "framework/OVDataManager.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(GdprManager)

void GdprManager::Awake() {
    if (OVManager* root = RegistrationRoot()) root->gdprManager = this;
}

void GdprManager::OnConsentAnswered(bool personalisedAds) const {
    if (const OVManager* root = ovManager(); root && root->dataManager) root->dataManager->SetGdprAds(personalisedAds);
}

}
