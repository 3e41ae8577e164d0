/*
 * Connects managers to the shared OVManager and uses isQuitting to tell shutdown from ordinary
 * destruction.
 */
#include "framework/BaseManager.h"

#include "engine/serial/FieldVisitor.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

OVManager* BaseManager::ovManager() { return OVManager::instance(); }

void BaseManager::Visit(engine::FieldVisitor& v) { v.Field("isQuitting", isQuitting); }

void BaseManager::OnApplicationQuit() { isQuitting = true; }

void BaseManager::OnDestroy() {
    if (!isQuitting) OnDestroyNotQuitting();
}

OVManager* BaseManager::RegistrationRoot() const {
    OVManager* root = OVManager::instance();
    const OVManager* own = GetNode()->GetComponentInParent<OVManager>();
    // A manager with no OVManager above it still gets the current instance; only a different owner
    // rules it out.
    if (!root || (own && own != root)) return nullptr;
    return root;
}

}
