#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "framework/BaseManager.h"
#include "framework/OVConfig.h"

namespace Orvanta::Playframe {

class ABTestingManager;
class AdsManager;
class AnalyticsEvents;
class AnalyticsManager;
class GdprManager;
class I18nManager;
class MmpManager;
class NoInternetManager;
class OVDataManager;
class PushNotificationManager;
class RequestManager;
class SettingManager;
class SoundManager;
class VibrationManager;

// The framework root: one per process, holds every manager and the configuration, and relays
// the game's two reports (a match started, a match ended).
class OVManager : public BaseManager {
    ENGINE_COMPONENT(OVManager)
public:
    static inline const std::string VERSION = "0.1.0";
    static constexpr const char* TEMPLATE = "OVManager";

    static OVManager* instance();
    // Instantiates the "OVManager" template as a scene root; call once before the game scene loads.
    static OVManager* StartUp();
    // Editor and developer builds; a store build (CROWDQUIZ_STORE_BUILD) is not one.
    static bool IsTestBuild();

    engine::Asset ovConfigAsset{"OVConfigData"};
    OVConfig ovConfig;

    engine::Ref<ABTestingManager> abTestingManager;
    engine::Ref<AdsManager> adsManager;
    engine::Ref<AnalyticsEvents> analyticsEvents;
    engine::Ref<AnalyticsManager> analyticsManager;
    engine::Ref<GdprManager> gdprManager;
    engine::Ref<I18nManager> i18nManager;
    engine::Ref<MmpManager> mmpManager;
    engine::Ref<NoInternetManager> noInternetManager;
    engine::Ref<PushNotificationManager> pushNotificationManager;
    engine::Ref<RequestManager> requestManager;
    engine::Ref<SettingManager> settingManager;
    engine::Ref<SoundManager> soundManager;
    engine::Ref<VibrationManager> vibrationManager;
    engine::Ref<OVDataManager> dataManager;

    bool HasGameStarted() const { return _hasGameStarted; }
    int currentLevel() const { return _currentLevel; }

    int GetPlayerLaunchCount() const;
    bool IsFirstTimeAppLaunched() const;
    void CheckMmpLaunchCountEvent();
    void OnGameStarted(int level);
    void OnGameFinished(bool levelComplete, float score);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

private:
    bool _hasGameStarted = false;
    int _currentLevel = 0;
};

}
