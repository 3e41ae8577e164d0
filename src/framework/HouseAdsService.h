/*
 * Declares the service that plays the studio's own advertisements, with the small records it hands
 * to its callers. Callers set handlers through On, start the service with Initialize, then ask for
 * a load and a display by format and unit identifier. Load state and handlers are held per format,
 * in one Slot each, while one overlay, one dialog and one banner reference serve the whole object.
 */
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Ref.h"
#include "framework/OVConfig.h"

namespace engine {
class Node;
}

namespace Orvanta::Playframe {

class HouseAdDialog;
class HouseAdOverlay;

// The advertising mediation service of this system: the studio's own house advertisements.
// It becomes ready a short real time after Initialize; each kind loads with the configured fill rate
// and load time; interstitials and rewarded advertisements show as a full-screen overlay, the banner
// as a strip at the bottom. Everything runs on real time through Tick, called once per frame.
class HouseAdsService {
public:
    static constexpr const char* NAME = "HouseAds";
    static constexpr const char* NETWORK = "House";

    // The values index slots_ directly, so they must run from 0 without gaps, and a new format
    // needs a larger array there.
    enum class Format { Interstitial = 0, Rewarded = 1, Banner = 2 };

    struct AdInfo {
        std::string adUnitId, format, networkName, networkPlacement, placement, creativeId;
        double revenue = 0.0;
    };

    struct SdkConfiguration {
        std::string countryCode;
        bool consentRegion = false;
    };

    // Each member holds one handler, so assigning it again replaces the earlier one. Calling an
    // empty std::function throws, so a handler has to be tested before it is raised.
    struct Events {
        std::function<void(const AdInfo&)> loaded, displayed, clicked, hidden, revenuePaid, rewardReceived;
        std::function<void(const std::string& unitId, const std::string& error)> loadFailed;
        std::function<void(const AdInfo&, const std::string& error)> displayFailed;
    };

    HouseAdsService(const OVConfig::HouseAds& settings, engine::Node* uiParent);
    ~HouseAdsService();
    // A copy would share the alive_ flag and the interface references with the original, so
    // copying is ruled out; this also leaves the class without move operations.
    HouseAdsService(const HouseAdsService&) = delete;
    HouseAdsService& operator=(const HouseAdsService&) = delete;

    void SetUserId(const std::string& id) { userId_ = id; }
    void SetVerboseLogging(bool on) { verbose_ = on; }
    void Initialize(std::function<void(const SdkConfiguration&)> onReady);
    bool IsInitialized() const { return initialized_; }
    SdkConfiguration Configuration() const;
    Events& On(Format format);

    void Load(Format format, const std::string& unitId);
    bool IsReady(Format format, const std::string& unitId) const;
    void Show(Format format, const std::string& unitId);

    void CreateBanner(const std::string& unitId, const std::string& placement);
    void ShowBanner();
    void HideBanner();
    bool IsBannerShown() const { return bannerShown_; }

    // This is the configured region flag, not the player's answer, which goes to the callback of
    // ShowConsentDialog.
    bool IsConsentRegion() const { return settings_.consentRegion; }
    void ShowConsentDialog(std::function<void(bool accepted)> done);
    void ShowDebugView();
    std::string DebugText() const;

    void Tick(float realSeconds);

    int LoadCount(Format format) const;
    HouseAdOverlay* Overlay() const;
    HouseAdDialog* Dialog() const;
    engine::Node* BannerNode() const;

private:
    struct Slot {
        std::string unitId, placement;
        bool loading = false, ready = false;
        float loadLeft = 0.0f, refreshLeft = 0.0f;
        int loads = 0;
        Events events;
    };

    // There is no range check: Format::Banner gives slots_[2], and a value cast from outside the
    // enum would read past the array.
    Slot& SlotOf(Format format) { return slots_[static_cast<size_t>(format)]; }
    const Slot& SlotOf(Format format) const { return slots_[static_cast<size_t>(format)]; }
    const OVConfig::HouseAdKind& KindOf(Format format) const;
    AdInfo InfoOf(Format format) const;
    void TickLoads(float realSeconds);
    void TickBanner(float realSeconds);
    void FinishLoad(Format format);
    void OpenOverlay(Format format);
    void CloseOverlay(Format format);
    HouseAdDialog* OpenDialog(const std::string& name, const std::string& message);
    void BuildBanner();
    void UpdateBannerNode();
    static bool Chance(float rate);
    void Verbose(const std::string& message) const;

    // Held by value, so a later change to the caller's configuration does not reach a running
    // service.
    OVConfig::HouseAds settings_;
    engine::Ref<engine::Node> uiParent_;
    std::array<Slot, 3> slots_;
    std::string userId_;
    bool verbose_ = false;
    float initLeft_ = 0.0f;
    bool initializing_ = false;
    bool initialized_ = false;
    std::function<void(const SdkConfiguration&)> onReady_;
    engine::Ref<HouseAdOverlay> overlay_;
    engine::Ref<HouseAdDialog> dialog_;
    engine::Ref<engine::Node> banner_;
    // IsBannerShown reports this flag alone, without looking at bannerHasCreative_.
    bool bannerShown_ = false;
    bool bannerHasCreative_ = false;
    // Interface callbacks check it, so none reaches a service that is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}
