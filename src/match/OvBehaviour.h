#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Orvanta::Playframe {
class OVManager;
class SoundManager;
class VibrationManager;
}

namespace Orvanta {

class Game;
class Inventory;
class ResourcesManager;
class DataManager;
class Cam;

// Base of every game component: the class-wide registry of the five scene singletons,
// delayed callbacks hosted by the component, and the quit flag.
class OvBehaviour : public engine::Component {
public:
    // The registry, filled by the first game component created in the scene.
    static inline engine::Ref<Game> GAME;
    static inline engine::Ref<Inventory> INVENTORY;
    static inline engine::Ref<ResourcesManager> RESOURCESMANAGER;
    static inline engine::Ref<DataManager> DATAMANAGER;
    static inline engine::Ref<Cam> CAM;

    bool isQuitting = false;

    const engine::Ref<Game>& game() const { return GAME; }
    const engine::Ref<Inventory>& inventory() const { return INVENTORY; }
    const engine::Ref<ResourcesManager>& resourcesManager() const { return RESOURCESMANAGER; }
    const engine::Ref<DataManager>& dataManager() const { return DATAMANAGER; }
    const engine::Ref<Cam>& cam() const { return CAM; }
    static Playframe::OVManager* ovManager();
    // The framework's sound and vibration managers; null when the framework is absent.
    static Playframe::SoundManager* soundManager();
    static Playframe::VibrationManager* vibrationManager();

    // True when all five entries are set, tested in registry order.
    static bool IsInit();

    // Runs action once after delay seconds of game time, from the frame loop, never inline.
    // The callback is dropped if this component is destroyed or its node deactivated first.
    void InvokeCallback(float delay, std::function<void()> action, bool unscaleTIme = false);

    static float ScreenScaleW();
    static float ScreenScaleH();

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    virtual void OnDestroyNotQuitting() {}

private:
    static void FillRegistry();
};

}
