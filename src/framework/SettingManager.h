#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "framework/BaseManager.h"

namespace engine {
class Button;
class Node;
class Text;
}

namespace Orvanta::Playframe {

class PrivacyPanel;

// The settings panel: sound, music and vibration switches, language, privacy, version, and a
// double-tap on the version that opens the advertising service's debugging view.
class SettingManager : public BaseManager {
    ENGINE_COMPONENT(SettingManager)
public:
    static constexpr engine::Color COLOR_ON{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1.0f};
    static constexpr float DOUBLE_TAP = 0.3f;

    engine::Ref<engine::Node> content;
    engine::Ref<engine::Button> bClose, bCloseBlackBG, bDataPrivacy;
    engine::Ref<engine::Button> bSoundEffect, bSoundMusic, bVibration;
    engine::Ref<engine::Node> panelBts;
    engine::Ref<engine::Button> bLang;
    engine::Ref<engine::Text> tVersion;
    engine::Ref<engine::Button> bVersion;
    engine::Ref<PrivacyPanel> privacyPanel;  // shown when no privacy address opens

    void Show();
    void UpdateIHM();
    void UpdateCanvasScaler();

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnVersionTouched();
    void ShowLanguageFlag();
    void RegisterKeys();
    void Close();
    void OpenPrivacy();

    // Far in the past, so that the first touch is never half of a double tap.
    float _versionLastClick = -1000.0f;
};

}
