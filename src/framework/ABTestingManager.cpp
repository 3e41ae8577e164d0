/*
 * Registers the manager on the framework root at wake-up and settles the player's sample. The
 * sample itself is kept by the data manager, to which reads are passed on.
 */
#include "framework/ABTestingManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(ABTestingManager)

void ABTestingManager::Awake() {
    OVManager* root = RegistrationRoot();
    if (!root) return;
    root->abTestingManager = this;
    AssignSample();
}

void ABTestingManager::AssignSample() const {
    const OVManager* root = ovManager();
    const OVDataManager* data = root ? root->dataManager.Get() : nullptr;
    if (!data) return;
    const OVConfig& config = root->ovConfig;
    // A forced sample replaces the stored one each time; a random draw happens only when none is
    // stored, so an existing group is kept.
    if (!config.ABForcedSample.empty()) data->SetPlayerSample(config.ABForcedSample);
    else if (!data->HasPlayerSample() && !config.ABSamples.empty())
        data->SetPlayerSample(config.ABSamples[engine::Random::Range(0, static_cast<int>(config.ABSamples.size()))]);
    if (config.ABDebugLog) engine::Log::Info("[Playframe][AB] player sample \"" + data->GetPlayerSample() + "\"");
}

std::string ABTestingManager::GetPlayerSample() const {
    const OVManager* root = ovManager();
    return root && root->dataManager ? root->dataManager->GetPlayerSample() : "";
}

}
