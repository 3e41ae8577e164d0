/*
 * Runs the settings panel: it wires the buttons, stores the player's switches and repaints them.
 * Awake registers the panel and applies what the configuration offers; Start adds the language
 * button and the listeners, but only under the running root. A press changes the stored value
 * through OVDataManager, and UpdateIHM then repaints from the store, so the store and not the
 * button holds the state. Show and Close also take and release the keys, whose handlers press the
 * same buttons as a touch does.
 */
#include "framework/SettingManager.h"

#include "engine/input/Input.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ABTestingManager.h"
#include "framework/AdsManager.h"
#include "framework/DeviceInfo.h"
#include "framework/I18nManager.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/PrivacyPanel.h"
#include "framework/SettingToggle.h"
#include "framework/SoundManager.h"
#include "framework/UrlOpener.h"
#include "framework/VibrationManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(SettingManager)

namespace {
bool IsActive(const engine::Ref<engine::Button>& button) {
    // Reads the node's own active flag, and an unset button counts as inactive.
    return button && button->GetNode()->ActiveSelf();
}

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->GetNode()->SetActive(shown);
}

void OnPress(const engine::Ref<engine::Button>& button, engine::Button::Listener listener) {
    if (button) button->AddListener(std::move(listener));
}

void Tint(const engine::Ref<engine::Button>& button, bool on) {
    if (!button) return;
    // A SettingToggle on the node takes over the display; the plain colour change is only for
    // buttons without one.
    if (auto* toggle = button->GetNode()->GetComponent<SettingToggle>()) {
        toggle->Show(on);
        return;
    }
    if (auto* image = button->GetNode()->GetComponent<engine::Image>())
        image->color = on ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF;
}

void PressOnKey(engine::Key key, const SettingManager* owner, const engine::Ref<engine::Button>& button) {
    // The button reference is captured by value and tested at each key press, so the handler does
    // not depend on the caller's variable and copes with a button that is gone.
    engine::Input::SetKeyHandler(key, owner, [button] {
        if (button) button->Press();
    });
}
}

void SettingManager::Visit(engine::FieldVisitor& v) {
    BaseManager::Visit(v);
    v.Field("content", content);
    v.Field("bClose", bClose);
    v.Field("bCloseBlackBG", bCloseBlackBG);
    v.Field("bDataPrivacy", bDataPrivacy);
    v.Field("bSoundEffect", bSoundEffect);
    v.Field("bSoundMusic", bSoundMusic);
    v.Field("bVibration", bVibration);
    v.Field("panelBts", panelBts);
    v.Field("bLang", bLang);
    v.Field("tVersion", tVersion);
    v.Field("bVersion", bVersion);
    v.Field("privacyPanel", privacyPanel);
    v.Field("_versionLastClick", _versionLastClick);
}

void SettingManager::Awake() {
    // Done before the root check, so the scaling is applied even when this panel does not
    // register.
    UpdateCanvasScaler();
    OVManager* root = RegistrationRoot();
    if (!root) return;
    root->settingManager = this;
    const OVConfig& config = root->ovConfig;
    SetShown(bSoundEffect, config.SoundEffect);
    SetShown(bSoundMusic, config.SoundMusic);
    SetShown(bVibration, config.Vibration);
    // Hidden until Start finds more than one language.
    SetShown(bLang, false);
    if (tVersion) {
        std::string version = "v" + DeviceInfo::AppVersion() + "  sdk" + OVConfig::VERSION;
        const std::string sample = root->abTestingManager ? root->abTestingManager->GetPlayerSample() : "";
        // With app version 1.2 and sample "B" the label starts with "v1.2  sdk" and ends with "
        // (B)"; without a sample there are no brackets.
        if (!sample.empty()) version += " (" + sample + ")";
        tVersion->SetText(version);
    }
    OnPress(bVersion, [this] { OnVersionTouched(); });
}

void SettingManager::UpdateCanvasScaler() {
    auto* canvas = GetNode()->GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    // A square screen is not wider than it is high, so it takes the portrait value.
    const bool landscape = engine::Screen::width() > engine::Screen::height();
    canvas->matchWidthOrHeight = landscape ? 0.69f : 0.0f;
}

void SettingManager::OnVersionTouched() {
    const float now = static_cast<float>(engine::Time::time());
    // Two touches less than DOUBLE_TAP apart open the debugger. The time is stored after each
    // touch, so a quick third touch counts as a pair with the second.
    if (now - _versionLastClick < DOUBLE_TAP) {
        if (const OVManager* root = ovManager(); root && root->adsManager) root->adsManager->ShowMediationDebugger();
    }
    _versionLastClick = now;
}

void SettingManager::Start() {
    OVManager* root = ovManager();
    // A panel under a second root stops here, so its buttons get none of the listeners below.
    if (!root || root != GetNode()->GetComponentInParent<OVManager>()) return;
    I18nManager* i18n = root->i18nManager.Get();
    if (i18n && i18n->LanguageCount() > 1) {
        SetShown(bLang, true);
        ShowLanguageFlag();
        OnPress(bLang, [this] {
            // The language changes first, because the flag is then read from the new current
            // language.
            if (const OVManager* r = ovManager(); r && r->i18nManager) r->i18nManager->NextLanguages();
            ShowLanguageFlag();
            UpdateIHM();
        });
    }
    // Comes after the language button is settled; with all four buttons hidden their container is
    // hidden too.
    if (panelBts)
        panelBts->SetActive(IsActive(bSoundEffect) || IsActive(bSoundMusic) || IsActive(bVibration) || IsActive(bLang));

    OnPress(bClose, [this] { Close(); });
    OnPress(bCloseBlackBG, [this] { Close(); });
    OnPress(bDataPrivacy, [this] { OpenPrivacy(); });
    OnPress(bSoundEffect, [this] {
        // The toggle must come before UpdateIHM, which reads the stored value back.
        if (const OVManager* r = ovManager(); r && r->dataManager) r->dataManager->ToggleSoundEffect();
        UpdateIHM();
    });
    OnPress(bSoundMusic, [this] {
        const OVManager* r = ovManager();
        if (r && r->dataManager) r->dataManager->ToggleSoundMusic();
        // Called after the toggle so that it runs against the new setting.
        if (r && r->soundManager) r->soundManager->CheckStartStopMusic();
        UpdateIHM();
    });
    OnPress(bVibration, [this] {
        const OVManager* r = ovManager();
        if (r && r->dataManager) r->dataManager->ToggleVibration();
        // Requested after the new value is stored, whichever way the switch went.
        if (r && r->vibrationManager) r->vibrationManager->LightImpact(0.03f, "");
        UpdateIHM();
    });
    // Paints the stored state once, before the first press.
    UpdateIHM();
}

void SettingManager::Update() { UrlOpener::Reap(); }

void SettingManager::ShowLanguageFlag() {
    const OVManager* root = ovManager();
    if (!bLang || !root || !root->i18nManager) return;
    if (auto* image = bLang->GetNode()->GetComponent<engine::Image>()) image->sprite = root->i18nManager->GetCurrentStrite();
}

void SettingManager::OpenPrivacy() {
    const OVManager* root = ovManager();
    // The ads manager gets the first chance to show its own screen; the built-in notice opens only
    // when DisplayGDPR returns false or there is no ads manager.
    if (root && root->adsManager && root->adsManager->DisplayGDPR()) return;
    if (privacyPanel) privacyPanel->Show();
}

void SettingManager::Show() {
    if (!content) return;
    content->SetActive(true);
    // Reached only when there is content to show; otherwise the keys would be taken with nothing
    // on screen.
    RegisterKeys();
}

// While the panel is open it takes every key: the switches in their order, Enter for the
// language, the left key for privacy, Escape or the menu key to close.
void SettingManager::RegisterKeys() {
    engine::Input::TakeAllKeys(this);
    PressOnKey(engine::Key::Action1, this, bSoundEffect);
    PressOnKey(engine::Key::Action2, this, bSoundMusic);
    PressOnKey(engine::Key::Action3, this, bVibration);
    PressOnKey(engine::Key::Main, this, bLang);
    PressOnKey(engine::Key::Answer1, this, bDataPrivacy);
    PressOnKey(engine::Key::Back, this, bClose);
    PressOnKey(engine::Key::Menu, this, bClose);
}

void SettingManager::Close() {
    if (content) content->SetActive(false);
    // Runs even when content is unset, so the keys are released in either case.
    engine::Input::RemoveKeyHandlers(this);
}

void SettingManager::UpdateIHM() {
    const OVManager* root = ovManager();
    if (!root || !root->dataManager) return;
    const OVConfig& config = root->ovConfig;
    // Switches that the configuration leaves out were hidden in Awake and are not painted.
    if (config.SoundEffect) Tint(bSoundEffect, root->dataManager->GetSoundEffect());
    if (config.SoundMusic) Tint(bSoundMusic, root->dataManager->GetSoundMusic());
    if (config.Vibration) Tint(bVibration, root->dataManager->GetVibration());
}

}
