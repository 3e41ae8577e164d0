/*
 * Runs the key bar and the gift panel on top of the saved key count. InitGifts clones the gift
 * template and stores the reward callback; DisplayBuyGift, when the count is full, opens the
 * panel, wraps the gifts anew and takes over the input keys. Each gift opened through OpenGift
 * costs one key, and at 0 NoKeyLeft either offers an advertisement for more keys or, with no gift
 * left, closes the panel after a delay. AddKey flies a won key towards the bar and counts it on
 * the way. Update redraws the bars from the saved count, so nothing else has to refresh them.
 */
#include "screens/UIKeys.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/time/Time.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "match/Cam.h"
#include "match/Game.h"
#include "screens/GiftElement.h"
#include "screens/ResourceGift.h"
#include "screens/ScreenServices.h"
#include "screens/UIKeysDataManager.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UIKeys)

namespace {

constexpr float kKeyBarDepth = 2.0f;
constexpr float kFlightTime = 1.0f;
constexpr float kFlightForward = 8.0f;
constexpr float kFlightUp = 3.0f;
constexpr float kToBarDelay = 0.5f;
constexpr float kToBarTime = 1.0f;
constexpr float kShrinkTime = 1.2f;

}

void UIKeys::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("specialGift", specialGift);
    v.Field("gifts", gifts);
    v.Field("keyDataManger", keyDataManger);
    v.Field("uiInGameKeys", uiInGameKeys);
    v.Field("uiSpecialGift", uiSpecialGift);
    v.Field("uiBuyGift", uiBuyGift);
    v.Field("uiBuyGiftKeysBackground", uiBuyGiftKeysBackground);
    v.Field("uiBuyGiftKeys", uiBuyGiftKeys);
    v.Field("uiBuyGiftGift", uiBuyGiftGift);
    v.Field("pfGift", pfGift);
    v.Field("uiBuyGifSeeAds", uiBuyGifSeeAds);
    v.Field("uiBuyGiftNoThanks", uiBuyGiftNoThanks);
}

void UIKeys::SetActive(const engine::Ref<engine::Node>& node, bool active) {
    if (node) node->SetActive(active);
}

void UIKeys::Awake() {
    OvBehaviour::Awake();
    SetActive(pfGift, false);
    if (uiBuyGifSeeAds) uiBuyGifSeeAds->AddListener([this] { SeeAds(); });
    if (uiBuyGiftNoThanks) uiBuyGiftNoThanks->AddListener([this] { Hide(); });
    SetActive(uiBuyGift, false);
}

void UIKeys::InitGifts(GiftAction giftAction) {
    _action = std::move(giftAction);
    if (!pfGift || !uiBuyGiftGift) return;
    for (int i = 0; i < GIFT_COUNT; ++i) {
        engine::Node* copy = engine::Template::Clone(pfGift.Get(), uiBuyGiftGift.Get());
        // The template was switched off in Awake, so its copy has to be switched on here.
        copy->SetActive(true);
        auto* element = copy->GetComponent<GiftElement>();
        if (!element) continue;
        element->uiKeys = this;
        // The listener holds a reference rather than a raw pointer, because OpenGift tests it
        // before touching the gift.
        engine::Ref<GiftElement> bound(element);
        if (auto* button = engine::UiSystem::FindButton(copy)) button->AddListener([this, bound] { OpenGift(bound); });
    }
}

std::vector<GiftElement*> UIKeys::GetGifts() const {
    std::vector<GiftElement*> all;
    if (!uiBuyGiftGift) return all;
    // The template may sit under the same parent as its clones, so it is left out by comparing
    // nodes.
    for (GiftElement* element : uiBuyGiftGift->GetComponentsInChildren<GiftElement>(true))
        if (element->GetNode() != pfGift.Get()) all.push_back(element);
    return all;
}

void UIKeys::ResetGifts(ResourceGift* special) {
    const std::vector<GiftElement*> all = GetGifts();
    if (all.empty() || gifts.empty()) return;
    for (GiftElement* element : all) {
        const int drawn = engine::Random::Range(0, static_cast<int>(gifts.size()));
        element->Wrap(gifts[drawn].Get(), false);
    }
    // A gift passed by the caller wins over the serialised one. It then replaces the random draw
    // of one clone, so the other clones keep ordinary gifts, which may repeat.
    ResourceGift* specialResource = special ? special : specialGift.Get();
    GiftElement* chosen = all[engine::Random::Range(0, static_cast<int>(all.size()))];
    chosen->Wrap(specialResource, true);
    if (uiSpecialGift && specialResource) uiSpecialGift->sprite = specialResource->sprite;
}

bool UIKeys::IsShowUIKey() { return UIKeysDataManager::GetKeys() == UIKeysDataManager::MAX_KEY; }

void UIKeys::DisplayBuyGift(ResourceGift* special) {
    if (!IsShowUIKey()) return;
    SetActive(uiBuyGift, true);
    ResetGifts(special);
    // NoKeyLeft turns the advertisement button on when a gift is still unopened, so the two lines
    // that hide the buttons must come after it.
    NoKeyLeft();
    if (uiBuyGifSeeAds) uiBuyGifSeeAds->GetNode()->SetActive(false);
    if (uiBuyGiftNoThanks) uiBuyGiftNoThanks->GetNode()->SetActive(false);
    RegisterKeys();
    InvokeCallback(KEYS_BACKGROUND_DELAY, [this] { SetActive(uiBuyGiftKeysBackground, true); });
}

void UIKeys::RegisterKeys() {
    engine::Input::SetKeyHandler(engine::Key::Back, this, [this] {
        if (uiBuyGiftNoThanks) uiBuyGiftNoThanks->Press();
    });
    // Enter opens the next wrapped gift, or asks for more keys once they are spent.
    engine::Input::SetKeyHandler(engine::Key::Main, this, [this] {
        if (UIKeysDataManager::GetKeys() <= 0) {
            if (uiBuyGifSeeAds) uiBuyGifSeeAds->Press();
            return;
        }
        for (GiftElement* element : GetGifts()) {
            if (element->opened || !element->GetNode()->ActiveInHierarchy()) continue;
            OpenGift(element);
            return;
        }
    });
    // Empty handlers hold the answer keys while the panel is up; Hide removes them with the
    // others.
    engine::Input::SetKeyHandler(engine::Key::Answer1, this, [] {});
    engine::Input::SetKeyHandler(engine::Key::Answer2, this, [] {});
}

void UIKeys::OpenGift(const engine::Ref<GiftElement>& giftElement) {
    if (!giftElement) return;
    // A second press on an opened gift stops here, before it can cost a key or run the reward
    // again.
    if (UIKeysDataManager::GetKeys() <= 0 || giftElement->opened) return;
    ScreenServices::PlaySound(SOUND_GIFT_OPEN);
    giftElement->Unwrap();
    // The reward callback runs before the key is taken, so it still sees the count from before
    // this gift: 3 on the first one of a full bar.
    if (_action) _action(giftElement.Get());
    UIKeysDataManager::AddKeys(-1);
    if (UIKeysDataManager::GetKeys() == 0) NoKeyLeft();
}

// Looks at each gift's own active flag, so the result does not depend on whether the panel around
// it is shown.
bool UIKeys::StayingGift() const {
    for (GiftElement* element : GetGifts())
        if (element->GetNode()->ActiveSelf() && !element->opened) return true;
    return false;
}

void UIKeys::NoKeyLeft() {
    // Picks between the two endings: with unopened gifts the player can ask for more keys, without
    // them the panel closes by itself.
    const bool staying = StayingGift();
    SetActive(uiBuyGiftKeysBackground, false);
    if (staying) {
        if (uiBuyGifSeeAds) uiBuyGifSeeAds->GetNode()->SetActive(true);
        // Checked again when due: keys may have come back and every gift may be open by then.
        InvokeCallback(NO_THANKS_DELAY, [this] {
            if (UIKeysDataManager::GetKeys() == 0 && StayingGift() && uiBuyGiftNoThanks)
                uiBuyGiftNoThanks->GetNode()->SetActive(true);
        });
    } else {
        if (uiBuyGifSeeAds) uiBuyGifSeeAds->GetNode()->SetActive(false);
        InvokeCallback(SELF_CLOSE_DELAY, [this] { Hide(); });
    }
}

void UIKeys::SeeAds() {
    // The answer arrives later, when this screen may be gone, so the callback tests the reference
    // before using it.
    engine::Ref<UIKeys> self(this);
    ScreenServices::ShowRewarded([self](bool done) {
        if (!done || !self) return;
        SetActive(self->uiBuyGiftKeysBackground, true);
        if (self->uiBuyGifSeeAds) self->uiBuyGifSeeAds->GetNode()->SetActive(false);
        if (self->uiBuyGiftNoThanks) self->uiBuyGiftNoThanks->GetNode()->SetActive(false);
        UIKeysDataManager::AddKeys(ADS_KEYS);
    });
}

void UIKeys::AddKey(engine::Node* key) {
    engine::Camera* camera = cam() ? cam()->ovCamera.Get() : nullptr;
    // Without a node to fly or a camera to place it, the key is counted at once and only the sound
    // is played.
    if (!key || !camera) {
        ScreenServices::PlaySound(SOUND_KEY_TAKE);
        UIKeysDataManager::AddKey();
        return;
    }
    const glm::vec2 viewport(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    // Stays at screen point 0,0 when there is no bar or its centre cannot be found.
    glm::vec2 barScreen(0.0f);
    if (uiInGameKeys) {
        if (const auto center = engine::UiSystem::ScreenCenter(*uiInGameKeys)) barScreen = *center;
    }
    const glm::vec3 barPoint = camera->ScreenToWorldPoint(glm::vec3(barScreen, kKeyBarDepth), viewport);

    if (game() && game()->trash) key->SetParent(game()->trash.Get());
    // Stops the key's own motion, and below that of its rotating child, so that neither goes on
    // during the flight.
    engine::tweens::Kill(key, false);
    if (engine::Node* spin = key->FindChild("KeyRotation")) engine::tweens::Kill(spin, false);

    engine::Node* cameraNode = camera->GetNode();
    const glm::vec3 up = cameraNode->Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 inFront = cameraNode->Position() + cameraNode->Forward() * kFlightForward + up * kFlightUp;
    engine::Ref<engine::Node> flying(key);
    engine::tweens::Move(key, inFront, kFlightTime)
        ->SetEase(engine::Ease::Linear)
        .OnComplete([flying, barPoint] {
            ScreenServices::PlaySound(SOUND_KEY_TAKE);
            // The key is counted when the first leg ends, and before the node is tested, so it is
            // not lost if the node has been destroyed meanwhile.
            UIKeysDataManager::AddKey();
            if (!flying) return;
            engine::tweens::Move(flying.Get(), barPoint, kToBarTime)
                ->SetEase(engine::Ease::Linear)
                .SetDelay(kToBarDelay);
            // Shares the delay of the last move but runs longer: the key reaches the bar 1.5 s
            // after the first leg and is fully shrunk at 1.7 s.
            engine::tweens::Scale(flying.Get(), glm::vec3(0.0f), kShrinkTime)->SetDelay(kToBarDelay);
        });
}

void UIKeys::Hide() {
    SetActive(uiBuyGift, false);
    engine::Input::RemoveKeyHandlers(this);
}

void UIKeys::ShowHeldKeys(engine::Node* bar, int count) {
    // Limited by both MAX_KEY and the slots present. With 2 keys the first child of slots 0 and 1
    // is shown and that of slot 2 hidden.
    for (size_t i = 0; i < static_cast<size_t>(UIKeysDataManager::MAX_KEY) && i < bar->ChildCount(); ++i) {
        engine::Node* slot = bar->Child(i);
        if (slot->ChildCount() > 0) slot->Child(0)->SetActive(static_cast<int>(i) < count);
    }
}

void UIKeys::Update() {
    // Read every frame because an advertisement can become ready, or stop being so, while the
    // panel is open.
    if (uiBuyGifSeeAds) uiBuyGifSeeAds->interactable = ScreenServices::IsRewardedReady();
    const int count = UIKeysDataManager::GetKeys();
    if (uiInGameKeys) ShowHeldKeys(uiInGameKeys.Get(), count);
    if (uiBuyGift && uiBuyGift->ActiveSelf() && uiBuyGiftKeys) ShowHeldKeys(uiBuyGiftKeys.Get(), count);
}

}
