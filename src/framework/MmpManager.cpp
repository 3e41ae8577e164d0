/*
 * Starts the attribution service once and records the events sent to it. Init raises OnMmpsInit,
 * which releases the handlers that WhenInitialised had queued; the configuration's useMmp switch
 * gates both Init and SendEvent.
 */
#include "framework/MmpManager.h"

#include "engine/core/Log.h"
#include "engine/serial/FieldVisitor.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(MmpManager)

void MmpManager::Visit(engine::FieldVisitor& v) {
    BaseManager::Visit(v);
    v.Field("_initialised", _initialised);
}

void MmpManager::Awake() {
    if (OVManager* root = RegistrationRoot()) root->mmpManager = this;
}

bool MmpManager::IsEnabled() const {
    const OVManager* root = ovManager();
    return root && root->ovConfig.useMmp;
}

void MmpManager::Init() {
    if (_initialised || !IsEnabled()) return;
    // Set before the event is raised, so a handler that calls WhenInitialised runs at once and one
    // that calls Init again returns.
    _initialised = true;
    engine::Log::Info("[Playframe][MMP] initialised");
    OnMmpsInit.Invoke();
}

void MmpManager::WhenInitialised(const engine::Component* host, std::function<void()> handler) {
    if (_initialised) handler();
    else OnMmpsInit.Add(host, std::move(handler));
}

void MmpManager::SendEvent(const std::string& name) {
    // Being enabled is enough here: events are also recorded before Init.
    if (!IsEnabled()) return;
    _sent.push_back(name);
    engine::Log::Info("[Playframe][MMP] SendEvent " + name);
}

MmpManager::Attribution MmpManager::GetAttribution() const {
    Attribution data;
    if (const OVManager* root = ovManager()) data.isFirstSession = root->IsFirstTimeAppLaunched();
    return data;
}

}
