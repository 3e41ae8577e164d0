/*
 * Simulates an advertising network inside the game, with timed initialisation, loads, fill and
 * display failures. Tick drives all the timing: it finishes initialisation first, then completes
 * pending loads and refreshes the banner. Each format has a slot holding its unit id, load state
 * and event handlers, and outcomes are reported through those handlers. Load must succeed before
 * Show can open an interstitial or rewarded overlay, while the banner has its own node and
 * visibility flags. Interface nodes live under the given parent, and their callbacks check that
 * the service still exists.
 */
#include "framework/HouseAdsService.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/HouseAdDialog.h"
#include "framework/HouseAdOverlay.h"
#include "framework/HouseAdUi.h"

namespace Orvanta::Playframe {

namespace {
// Dialogs sort above the full-screen overlay, and the overlay above the banner.
constexpr int kOverlayOrder = 1000;
constexpr int kDialogOrder = 1100;
constexpr int kBannerOrder = 950;
const engine::Color kBackdrop{0.04f, 0.05f, 0.12f, 0.96f};

const char* FormatName(HouseAdsService::Format format) {
    switch (format) {
        case HouseAdsService::Format::Interstitial: return "INTER";
        case HouseAdsService::Format::Rewarded: return "REWARDED";
        case HouseAdsService::Format::Banner: return "BANNER";
    }
    return "";
}

// Handlers may replace themselves while running: call a copy.
template <class F, class... Args>
void Fire(const F& handler, const Args&... args) {
    if (!handler) return;
    const F copy = handler;
    copy(args...);
}

void Remove(engine::Node* node) {
    if (!node) return;
    // Deactivated first, so it disappears at once whenever the scene carries out the destruction.
    node->SetActive(false);
    if (engine::Scene* scene = node->GetScene()) scene->Destroy(node);
}
}

HouseAdsService::HouseAdsService(const OVConfig::HouseAds& settings, engine::Node* uiParent)
    : settings_(settings), uiParent_(uiParent) {}

// The nodes belong to the scene and would otherwise outlive the service.
HouseAdsService::~HouseAdsService() {
    *alive_ = false;
    if (overlay_) Remove(overlay_->GetNode());
    if (dialog_) Remove(dialog_->GetNode());
    if (banner_) Remove(banner_.Get());
}

void HouseAdsService::Initialize(std::function<void(const SdkConfiguration&)> onReady) {
    // A repeated call is ignored together with its callback; the first onReady stays in place.
    if (initializing_ || initialized_) return;
    onReady_ = std::move(onReady);
    // Counted down in Tick, so even a zero delay calls onReady from the next Tick and not from
    // inside this call.
    initLeft_ = settings_.initDelay;
    initializing_ = true;
    Verbose("initialising");
}

HouseAdsService::SdkConfiguration HouseAdsService::Configuration() const {
    return {settings_.countryCode, settings_.consentRegion};
}

HouseAdsService::Events& HouseAdsService::On(Format format) { return SlotOf(format).events; }

const OVConfig::HouseAdKind& HouseAdsService::KindOf(Format format) const {
    switch (format) {
        case Format::Interstitial: return settings_.interstitial;
        case Format::Rewarded: return settings_.rewarded;
        case Format::Banner: return settings_.banner;
    }
    return settings_.interstitial;
}

HouseAdsService::AdInfo HouseAdsService::InfoOf(Format format) const {
    const Slot& slot = SlotOf(format);
    AdInfo info;
    info.adUnitId = slot.unitId;
    info.format = FormatName(format);
    info.networkName = NETWORK;
    info.networkPlacement = slot.unitId;
    info.placement = slot.placement;
    // The load counter distinguishes successive creatives: the third interstitial load gives
    // "house-INTER-3".
    info.creativeId = std::string("house-") + FormatName(format) + "-" + std::to_string(slot.loads);
    info.revenue = KindOf(format).revenue;
    return info;
}

bool HouseAdsService::Chance(float rate) {
    // Rates at or beyond the ends are decided without drawing a random number, so 1 cannot fail
    // and 0 cannot succeed.
    if (rate >= 1.0f) return true;
    if (rate <= 0.0f) return false;
    return engine::Random::Value() < rate;
}

void HouseAdsService::Tick(float realSeconds) {
    if (initializing_) {
        initLeft_ -= realSeconds;
        if (initLeft_ <= 0.0f) {
            // Both flags change before the callback, so onReady already sees an initialised
            // service.
            initializing_ = false;
            initialized_ = true;
            Verbose("ready");
            Fire(onReady_, Configuration());
        }
        // Loads do not advance during initialisation, nor in the tick that completes it; one
        // requested early keeps its full loadTime.
        return;
    }
    if (!initialized_) return;
    TickLoads(realSeconds);
    TickBanner(realSeconds);
}

void HouseAdsService::TickLoads(float realSeconds) {
    for (Format format : {Format::Interstitial, Format::Rewarded, Format::Banner}) {
        Slot& slot = SlotOf(format);
        if (!slot.loading) continue;
        slot.loadLeft -= realSeconds;
        if (slot.loadLeft <= 0.0f) FinishLoad(format);
    }
}

void HouseAdsService::TickBanner(float realSeconds) {
    Slot& slot = SlotOf(Format::Banner);
    // The refresh clock runs only while the banner is shown and not loading. With a 30-second
    // refresh, hiding it after 20 seconds leaves 10 to run once it is shown again.
    if (!banner_ || !bannerShown_ || slot.loading) return;
    slot.refreshLeft -= realSeconds;
    if (slot.refreshLeft <= 0.0f) Load(Format::Banner, slot.unitId);
}

void HouseAdsService::Load(Format format, const std::string& unitId) {
    Slot& slot = SlotOf(format);
    // Stored even when no new load starts, so IsReady and the event data go by the latest id
    // requested.
    slot.unitId = unitId;
    // A ready interstitial or rewarded advertisement is kept until shown, whereas a ready banner
    // may load again because that is how it refreshes.
    if (slot.loading || (slot.ready && format != Format::Banner)) return;
    slot.loading = true;
    slot.loadLeft = KindOf(format).loadTime;
    ++slot.loads;
    Verbose(std::string("loading ") + FormatName(format));
}

void HouseAdsService::FinishLoad(Format format) {
    Slot& slot = SlotOf(format);
    // Cleared before any handler runs, so a loadFailed handler can call Load again straight away
    // instead of being turned back by the loading check.
    slot.loading = false;
    if (!Chance(KindOf(format).fillRate)) {
        // Restarts the banner's interval after a failure too, so the next attempt waits a full
        // refresh.
        slot.refreshLeft = KindOf(format).refresh;
        Verbose(std::string("no fill for ") + FormatName(format));
        Fire(slot.events.loadFailed, slot.unitId, std::string("no fill"));
        return;
    }
    slot.ready = true;
    Verbose(std::string("loaded ") + FormatName(format));
    // Taken once before the handlers run, because a handler that starts another load would change
    // the slot's counter.
    const AdInfo info = InfoOf(format);
    if (format == Format::Banner) {
        slot.refreshLeft = KindOf(format).refresh;
        bannerHasCreative_ = true;
        UpdateBannerNode();
        Fire(slot.events.loaded, info);
        // A banner reports revenue on each successful load, even while hidden; the full-screen
        // formats report it in Show.
        Fire(slot.events.revenuePaid, info);
        return;
    }
    Fire(slot.events.loaded, info);
}

bool HouseAdsService::IsReady(Format format, const std::string& unitId) const {
    const Slot& slot = SlotOf(format);
    return initialized_ && slot.ready && slot.unitId == unitId;
}

void HouseAdsService::Show(Format format, const std::string& unitId) {
    Slot& slot = SlotOf(format);
    const AdInfo info = InfoOf(format);
    // Banners have no overlay and are controlled through ShowBanner and HideBanner.
    if (format == Format::Banner) return;
    if (!IsReady(format, unitId)) {
        Fire(slot.events.displayFailed, info, std::string("no advertisement is ready"));
        return;
    }
    // Used up before the display is attempted, so a failed display also needs a fresh Load.
    slot.ready = false;
    // Only one overlay may be open at a time. The fail rate is inverted for the draw: a
    // displayFailRate of 0.1 lets about 90% through, and 0 lets all through.
    if (overlay_ || !uiParent_ || !Chance(1.0f - KindOf(format).displayFailRate)) {
        Verbose(std::string("display failed for ") + FormatName(format));
        Fire(slot.events.displayFailed, info, std::string("the advertisement could not be shown"));
        return;
    }
    OpenOverlay(format);
    Verbose(std::string("displayed ") + FormatName(format));
    Fire(slot.events.displayed, info);
    Fire(slot.events.revenuePaid, info);
}

void HouseAdsService::OpenOverlay(Format format) {
    const OVConfig::HouseAdKind& kind = KindOf(format);
    const bool rewarded = format == Format::Rewarded;
    engine::Node* root = HouseAdUi::Canvas(uiParent_.Get(), "HouseAdOverlay", kOverlayOrder);
    HouseAdUi::Panel(root, "Background", {0.0f, 0.0f}, {1.0f, 1.0f}, kBackdrop);
    engine::Button* action = HouseAdUi::ButtonNode(root, "bAction", "AD_PROMO", {0.1f, 0.35f}, {0.9f, 0.65f},
                                                   "Sprites/UI/panel", true);
    // Only the action's caption is a translation key; the countdown stays out because the overlay
    // writes finished text into it.
    HouseAdUi::Translate(action->GetNode());
    engine::Text* countdown = HouseAdUi::Label(root, "tCountdown", "", 56, {0.05f, 0.9f}, {0.6f, 0.97f});
    engine::Button* close = HouseAdUi::ButtonNode(root, "bClose", "", {0.84f, 0.915f}, {0.96f, 0.97f},
                                                  "Sprites/UI/close");
    HouseAdUi::KeyHintOn(close->GetNode(), "Back");
    // Starts hidden; the overlay's Refresh reveals it once closing is allowed.
    close->GetNode()->SetActive(false);

    auto* overlay = root->AddComponent<HouseAdOverlay>();
    overlay->rewarded = rewarded;
    overlay->duration = kind.duration;
    overlay->closeAfter = kind.closeAfter;
    overlay->bClose = close;
    overlay->tCountdown = countdown;
    overlay->bAction = action;
    // The overlay's node can outlast the service, so the callbacks hold a weak pointer and test it
    // before touching this.
    const std::weak_ptr<bool> alive = alive_;
    overlay->onWatched = [this, alive] {
        if (!alive.expired()) Fire(SlotOf(Format::Rewarded).events.rewardReceived, InfoOf(Format::Rewarded));
    };
    overlay->onClicked = [this, alive, format] {
        if (!alive.expired()) Fire(SlotOf(format).events.clicked, InfoOf(format));
    };
    overlay->onClosed = [this, alive, format] {
        if (!alive.expired()) CloseOverlay(format);
    };
    // The listeners hold a Ref, which tests false once the overlay is destroyed.
    const engine::Ref<HouseAdOverlay> ref = overlay;
    close->AddListener([ref] {
        if (ref) ref->Close();
    });
    action->AddListener([ref] {
        if (ref) ref->Click();
    });
    overlay_ = overlay;
}

void HouseAdsService::CloseOverlay(Format format) {
    if (overlay_) Remove(overlay_->GetNode());
    // Cleared before the hidden event, so a handler may show another advertisement at once; Show
    // refuses while overlay_ is set.
    overlay_ = nullptr;
    Verbose(std::string("hidden ") + FormatName(format));
    Fire(SlotOf(format).events.hidden, InfoOf(format));
}

void HouseAdsService::CreateBanner(const std::string& unitId, const std::string& placement) {
    Slot& slot = SlotOf(Format::Banner);
    slot.placement = placement;
    // The node is built once; later calls reuse it and only change the placement and request a
    // load.
    if (!banner_) BuildBanner();
    Load(Format::Banner, unitId);
}

void HouseAdsService::BuildBanner() {
    if (!uiParent_) return;
    engine::Node* root = HouseAdUi::Canvas(uiParent_.Get(), "HouseAdBanner", kBannerOrder);
    // The strip spans the full width and the bottom 6.3% of the canvas, about 121 units of a
    // height of 1920.
    engine::Button* strip = HouseAdUi::ButtonNode(root, "Strip", "", {0.0f, 0.0f}, {1.0f, 0.063f}, "");
    // ButtonNode creates a white image, so the strip's own colour is applied afterwards.
    strip->GetNode()->GetComponent<engine::Graphic>()->color = {0.98f, 0.83f, 0.25f, 1.0f};
    engine::Text* text = HouseAdUi::Label(strip->GetNode(), "tBanner", "AD_BANNER", 48, {0.0f, 0.0f}, {1.0f, 1.0f});
    text->color = engine::Color::Black();
    HouseAdUi::Translate(text->GetNode());
    const std::weak_ptr<bool> alive = alive_;
    strip->AddListener([this, alive] {
        if (!alive.expired()) Fire(SlotOf(Format::Banner).events.clicked, InfoOf(Format::Banner));
    });
    banner_ = root;
    // Keeps the new strip hidden until it has been both requested and filled.
    UpdateBannerNode();
}

void HouseAdsService::UpdateBannerNode() {
    // Needs both flags, so ShowBanner may come before the first load finishes. A later no-fill
    // does not clear bannerHasCreative_, and the strip stays up.
    if (banner_) banner_->SetActive(bannerShown_ && bannerHasCreative_);
}

void HouseAdsService::ShowBanner() {
    bannerShown_ = true;
    UpdateBannerNode();
}

void HouseAdsService::HideBanner() {
    bannerShown_ = false;
    UpdateBannerNode();
}

HouseAdDialog* HouseAdsService::OpenDialog(const std::string& name, const std::string& message) {
    if (!uiParent_) return nullptr;
    // There is only one dialog at a time; the one replaced is removed without its onAnswer being
    // called.
    if (dialog_) Remove(dialog_->GetNode());
    engine::Node* root = HouseAdUi::Canvas(uiParent_.Get(), name, kDialogOrder);
    HouseAdUi::Panel(root, "Background", {0.0f, 0.0f}, {1.0f, 1.0f}, kBackdrop);
    HouseAdUi::Panel(root, "Panel", {0.08f, 0.3f}, {0.92f, 0.7f}, engine::Color::White(), "Sprites/UI/panel", true);
    auto* dialog = root->AddComponent<HouseAdDialog>();
    dialog->tMessage = HouseAdUi::Label(root, "tMessage", message, 44, {0.12f, 0.42f}, {0.88f, 0.68f});
    dialog->tMessage->color = engine::Color::Black();
    dialog_ = dialog;
    return dialog;
}

void HouseAdsService::ShowConsentDialog(std::function<void(bool accepted)> done) {
    HouseAdDialog* dialog = OpenDialog("HouseAdConsent", "AD_CONSENT");
    // Without a UI parent no dialog opens and done is not called.
    if (!dialog) return;
    dialog->bAccept = HouseAdUi::ButtonNode(dialog->GetNode(), "bAccept", "AGREE", {0.12f, 0.32f}, {0.48f, 0.4f},
                                            "Sprites/UI/button", true);
    dialog->bDecline = HouseAdUi::ButtonNode(dialog->GetNode(), "bDecline", "DISAGREE", {0.52f, 0.32f},
                                             {0.88f, 0.4f}, "Sprites/UI/button", true);
    // Runs before the key hints are added, so their labels are not treated as translation keys.
    HouseAdUi::Translate(dialog->GetNode());
    HouseAdUi::KeyHintOn(dialog->bAccept->GetNode(), "Answer1");
    HouseAdUi::KeyHintOn(dialog->bDecline->GetNode(), "Answer2");
    // Answer moves this callback out before calling it, so it runs at most once.
    dialog->onAnswer = std::move(done);
    const engine::Ref<HouseAdDialog> ref = dialog;
    dialog->bAccept->AddListener([ref] {
        if (ref) ref->Answer(true);
    });
    dialog->bDecline->AddListener([ref] {
        if (ref) ref->Answer(false);
    });
}

void HouseAdsService::ShowDebugView() {
    // The text is composed when the view opens and does not update while it is up.
    HouseAdDialog* dialog = OpenDialog("HouseAdDebug", DebugText());
    if (!dialog) return;
    dialog->bClose = HouseAdUi::ButtonNode(dialog->GetNode(), "bClose", "CLOSE", {0.3f, 0.32f}, {0.7f, 0.4f},
                                           "Sprites/UI/button", true);
    // Limited to the button, since the message is finished text and not a translation key.
    HouseAdUi::Translate(dialog->bClose->GetNode());
    HouseAdUi::KeyHintOn(dialog->bClose->GetNode(), "Back");
    const engine::Ref<HouseAdDialog> ref = dialog;
    dialog->bClose->AddListener([ref] {
        // No onAnswer is set for this view, so the answer merely closes it.
        if (ref) ref->Answer(false);
    });
}

std::string HouseAdsService::DebugText() const {
    std::ostringstream text;
    text << NAME << (initialized_ ? " ready" : " not ready") << ", country " << settings_.countryCode
         << (settings_.consentRegion ? ", consent region" : "") << (userId_.empty() ? ", no user id" : "") << '\n';
    for (Format format : {Format::Interstitial, Format::Rewarded, Format::Banner}) {
        const Slot& slot = SlotOf(format);
        // Ready is tested before loading, so a banner that is refreshing still reads "ready"; a
        // fillRate of 0.75 prints as 75%.
        text << FormatName(format) << ": " << (slot.unitId.empty() ? "off" : slot.ready ? "ready" : slot.loading ? "loading" : "idle")
             << ", loads " << slot.loads << ", fill " << static_cast<int>(KindOf(format).fillRate * 100.0f) << "%\n";
    }
    return text.str();
}

int HouseAdsService::LoadCount(Format format) const { return SlotOf(format).loads; }

HouseAdOverlay* HouseAdsService::Overlay() const { return overlay_.Get(); }

HouseAdDialog* HouseAdsService::Dialog() const { return dialog_.Get(); }

engine::Node* HouseAdsService::BannerNode() const { return banner_.Get(); }

void HouseAdsService::Verbose(const std::string& message) const {
    if (verbose_) engine::Log::Info(std::string("[Playframe][") + NAME + "] " + message);
}

}
