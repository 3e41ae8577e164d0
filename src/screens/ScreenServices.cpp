#include "screens/ScreenServices.h"

#include "framework/AdsManager.h"
#include "framework/I18nManager.h"
#include "framework/OVManager.h"
#include "framework/SettingManager.h"
#include "framework/SoundManager.h"
#include "framework/VibrationManager.h"

namespace Orvanta {

using Playframe::OVManager;

namespace {

constexpr float kDelta = 0.03f;

// Not owned: whoever sets it must keep it alive until SetAds is called with null or another
// object.
ScreenServices::Ads* adsStandIn = nullptr;

OVManager* Root() { return OVManager::instance(); }

Playframe::AdsManager* AdsManager() { return Root() ? Root()->adsManager.Get() : nullptr; }

Playframe::VibrationManager* Vibration() { return Root() ? Root()->vibrationManager.Get() : nullptr; }

}

std::string ScreenServices::Translate(const std::string& key) {
    if (!Root() || !Root()->i18nManager) return key;
    return Root()->i18nManager->GetString(key);
}

// An empty optional lets the caller tell a missing text from a real one, whereas Translate hands
// back the key.
std::optional<std::string> ScreenServices::FindTranslation(const std::string& key) {
    if (!Root() || !Root()->i18nManager) return std::nullopt;
    return Root()->i18nManager->FindString(key);
}

// Without a language manager the handler is dropped, not kept for later. It is not called on
// registration either, so the caller sets its first text itself.
void ScreenServices::OnLanguageChange(const engine::Component* host, std::function<void()> handler) {
    if (Root() && Root()->i18nManager) Root()->i18nManager->onChange.Add(host, std::move(handler));
}

void ScreenServices::PlaySound(const std::string& soundName, float volume) {
    if (Root() && Root()->soundManager) Root()->soundManager->PlayEffect(soundName, volume, "", kDelta);
}

void ScreenServices::SwitchMusic(const std::string& musicName) {
    if (Root() && Root()->soundManager) Root()->soundManager->SwitchMusic(musicName);
}

void ScreenServices::LightImpact(const std::string& key) {
    if (auto* vibration = Vibration()) vibration->LightImpact(kDelta, key);
}

void ScreenServices::MediumImpact() {
    if (auto* vibration = Vibration()) vibration->MediumImpact(kDelta, "");
}

void ScreenServices::SetAds(Ads* ads) { adsStandIn = ads; }

bool ScreenServices::IsRewardedReady() {
    if (adsStandIn) return adsStandIn->IsRewardedReady();
    return AdsManager() && AdsManager()->IsRewardBasedVideo();
}

void ScreenServices::ShowRewarded(std::function<void(bool)> done) {
    if (adsStandIn) {
        adsStandIn->ShowRewarded(std::move(done));
        return;
    }
    if (auto* ads = AdsManager()) {
        ads->ShowRewarded(std::move(done));
        return;
    }
    // Reporting false here lets the caller finish its flow without granting a reward.
    if (done) done(false);
}

void ScreenServices::ShowInterstitial(std::function<void()> closed) {
    if (adsStandIn) {
        adsStandIn->ShowInterstitial(std::move(closed));
        return;
    }
    if (auto* ads = AdsManager()) {
        ads->ShowInterstitial(std::move(closed), -1.0f, false);
        return;
    }
    // The continuation must still run, or a screen waiting for the advertisement to close would
    // stay stuck.
    if (closed) closed();
}

void ScreenServices::ShowSettings() {
    if (Root() && Root()->settingManager) Root()->settingManager->Show();
}

}
