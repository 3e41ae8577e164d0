/*
 * Sets up the single framework root and passes game events on to its managers. StartUp
 * instantiates the template, Awake claims the static reference and loads the configuration, and
 * Start counts the launch and checks the launch milestone. OnGameStarted and OnGameFinished work
 * as a pair, guarded by one flag, with the level remembered in between. The manager references may
 * be unset, so they are tested before use.
 */
#include "framework/OVManager.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "framework/ABTestingManager.h"
#include "framework/AdsManager.h"
#include "framework/AnalyticsEvents.h"
#include "framework/AnalyticsManager.h"
#include "framework/GdprManager.h"
#include "framework/I18nManager.h"
#include "framework/MmpManager.h"
#include "framework/NoInternetManager.h"
#include "framework/OVDataManager.h"
#include "framework/PushNotificationManager.h"
#include "framework/RequestManager.h"
#include "framework/SettingManager.h"
#include "framework/SoundManager.h"
#include "framework/VibrationManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(OVManager)

namespace {
// A function-local static is built on first use, so it does not depend on the order in which
// static objects of other files are set up.
engine::Ref<OVManager>& Instance() {
    static engine::Ref<OVManager> root;
    return root;
}
}

OVManager* OVManager::instance() { return Instance().Get(); }

OVManager* OVManager::StartUp() {
    if (OVManager* running = instance()) return running;
    if (!engine::Template::Instantiate(TEMPLATE, nullptr))
        engine::Log::Error("[Playframe] the \"" + std::string(TEMPLATE) + "\" template is missing: no framework");
    // The root is read back from the shared reference, which Awake fills, so the result is null if
    // no root has claimed it.
    return instance();
}

bool OVManager::IsTestBuild() {
#ifdef CROWDQUIZ_STORE_BUILD
    return false;
#else
    return true;
#endif
}

void OVManager::Visit(engine::FieldVisitor& v) {
    BaseManager::Visit(v);
    v.Field("ovConfigAsset", ovConfigAsset);
    v.Field("abTestingManager", abTestingManager);
    v.Field("adsManager", adsManager);
    v.Field("analyticsEvents", analyticsEvents);
    v.Field("analyticsManager", analyticsManager);
    v.Field("gdprManager", gdprManager);
    v.Field("i18nManager", i18nManager);
    v.Field("mmpManager", mmpManager);
    v.Field("noInternetManager", noInternetManager);
    v.Field("pushNotificationManager", pushNotificationManager);
    v.Field("requestManager", requestManager);
    v.Field("settingManager", settingManager);
    v.Field("soundManager", soundManager);
    v.Field("vibrationManager", vibrationManager);
    v.Field("dataManager", dataManager);
    v.Field("HasGameStarted", _hasGameStarted);
    v.Field("_currentLevel", _currentLevel);
}

void OVManager::Awake() {
    if (OVManager* running = instance(); running && running != this) {
        // A second root (from a scene that carries one too): it goes, the first one stays.
        // Destroying a node during its own creation is unsafe, so it is switched off now and removed
        // at the end of the frame; its managers see that they are not under the running root.
        GetNode()->SetActive(false);
        if (engine::Scene* scene = GetNode()->GetScene()) scene->Destroy(GetNode());
        return;
    }
    Instance() = this;
    ovConfig = OVConfig::Create(ovConfigAsset.path);
    // A store build overrides the logging chosen in the config asset, so this must follow Create.
    if (!IsTestBuild()) ovConfig.ForceLogsOff();
    engine::Log::Info("[Playframe] OVManager : Initialize !");
}

void OVManager::Start() {
    // A rejected second root must not count the launch again.
    if (instance() != this) return;
    // Counting comes before the check, so the twentieth launch is seen as 20.
    if (dataManager) dataManager->IncrementPlayerLaunchCount();
    CheckMmpLaunchCountEvent();
}

int OVManager::GetPlayerLaunchCount() const { return dataManager ? dataManager->GetPlayerLaunchCount() : 0; }

// The count is raised in Start. Before that, the first launch still reads 0 and this returns
// false, as it does when there is no dataManager.
bool OVManager::IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }

void OVManager::CheckMmpLaunchCountEvent() {
    if (GetPlayerLaunchCount() != 20 || !mmpManager) return;
    // The event waits for the manager to be initialised. The reference is tested again inside the
    // callback because it may have been cleared by then.
    mmpManager->WhenInitialised(this, [this] {
        if (mmpManager) mmpManager->SendEvent("20_game_launch");
    });
}

void OVManager::OnGameStarted(int level) {
    // A second start without a finish is ignored, so the game count and the remembered level stay
    // those of the first.
    if (_hasGameStarted) return;
    _hasGameStarted = true;
    if (analyticsManager) analyticsManager->OnGameStarted(level);
    if (dataManager) dataManager->IncrementPlayerGameCount();
    _currentLevel = level;
}

void OVManager::OnGameFinished(bool levelComplete, float score) {
    // A finish counts only after a start, which also drops a repeated finish.
    if (!_hasGameStarted) return;
    _hasGameStarted = false;
    if (analyticsManager) analyticsManager->OnGameFinished(levelComplete, score);
    // The finish report carries no level, so the one kept by OnGameStarted is used.
    if (dataManager) dataManager->IncrementLevelPlayed(_currentLevel, levelComplete);
}

}
