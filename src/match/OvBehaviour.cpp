/*
 * Gives game components shared access to the scene's singletons, delayed callbacks and a quit
 * flag. Awake fills the static registry by searching the active scene's roots for each entry by
 * type name, so an override of Awake must call this one before it reads an entry. Later calls
 * return early while every entry still resolves.
 */
#include "match/OvBehaviour.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "framework/OVManager.h"
#include "framework/SoundManager.h"
#include "framework/VibrationManager.h"

namespace Orvanta {

namespace {

struct RegistryEntry {
    const char* typeName;
    engine::ObjectId (*get)();
    void (*set)(engine::ObjectId);
};

// The ref is a template parameter so that the lambdas capture nothing; only captureless lambdas
// convert to the plain function pointers of RegistryEntry.
template <auto& ref>
RegistryEntry Entry(const char* typeName) {
    return {typeName, [] { return ref.Id(); }, [](engine::ObjectId id) { ref.SetId(id); }};
}

// Registry entries in test order. Looked up by type name, so the base needs none of the singletons' headers.
const RegistryEntry kEntries[] = {
    Entry<OvBehaviour::GAME>("Game"), Entry<OvBehaviour::RESOURCESMANAGER>("ResourcesManager"),
    Entry<OvBehaviour::DATAMANAGER>("DataManager"), Entry<OvBehaviour::CAM>("Cam"),
    Entry<OvBehaviour::INVENTORY>("Inventory")};

// Tests the object and not just the id, so an entry whose id no longer resolves counts as unset
// and is searched for again.
bool IsSet(const RegistryEntry& entry) { return engine::Object::Resolve(entry.get()) != nullptr; }

// The root first, then depth-first pre-order, inactive nodes included.
engine::Component* FindByType(const engine::Node& node, const char* typeName) {
    for (const auto& c : node.Components())
        if (engine::ComponentRegistry::IsA(c.get(), typeName)) return c.get();
    for (const auto& child : node.Children())
        if (engine::Component* found = FindByType(*child, typeName)) return found;
    return nullptr;
}

}

Playframe::OVManager* OvBehaviour::ovManager() { return Playframe::OVManager::instance(); }

Playframe::SoundManager* OvBehaviour::soundManager() {
    Playframe::OVManager* root = ovManager();
    return root ? root->soundManager.Get() : nullptr;
}

Playframe::VibrationManager* OvBehaviour::vibrationManager() {
    Playframe::OVManager* root = ovManager();
    return root ? root->vibrationManager.Get() : nullptr;
}

bool OvBehaviour::IsInit() {
    for (const RegistryEntry& entry : kEntries)
        if (!IsSet(entry)) return false;
    return true;
}

void OvBehaviour::FillRegistry() {
    if (IsInit()) return;
    engine::Scene* scene = engine::Scene::Active();
    if (!scene) return;
    for (const auto& root : scene->Roots()) {
        for (const RegistryEntry& entry : kEntries) {
            // Entries found below an earlier root are kept, so the first match in root order wins.
            if (IsSet(entry)) continue;
            engine::Component* found = FindByType(*root, entry.typeName);
            // A miss stores an empty id, which leaves the entry unset for the next root.
            entry.set(found ? found->Id() : engine::ObjectId{});
        }
        if (IsInit()) return;
    }
}

void OvBehaviour::InvokeCallback(float delay, std::function<void()> action, bool unscaleTIme) {
    engine::Scheduler::Instance().Invoke(this, delay, std::move(action), unscaleTIme);
}

// Ratio to a reference width of 1248: a screen 624 wide gives 0.5. ScreenScaleH does the same with
// a height of 2688.
float OvBehaviour::ScreenScaleW() { return static_cast<float>(engine::Screen::width()) / 1248.0f; }

float OvBehaviour::ScreenScaleH() { return static_cast<float>(engine::Screen::height()) / 2688.0f; }

void OvBehaviour::Visit(engine::FieldVisitor& v) { v.Field("isQuitting", isQuitting); }

void OvBehaviour::Awake() { FillRegistry(); }

void OvBehaviour::OnApplicationQuit() { isQuitting = true; }

void OvBehaviour::OnDestroy() {
    // Subclasses put their cleanup in OnDestroyNotQuitting, which is skipped once
    // OnApplicationQuit has set the flag on this component.
    if (!isQuitting) OnDestroyNotQuitting();
}

}
