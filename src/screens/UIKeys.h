/*
 * Declares the key bar and gift panel, whose scene references are serialised by Visit. The node,
 * image and button references may be empty and are tested before use. Call InitGifts before
 * DisplayBuyGift, because the rewards are drawn onto the clones made there.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Button;
class Image;
class Node;
}

namespace Orvanta {

class GiftElement;
class ResourceGift;
class UIKeysDataManager;

// The key bar, the flight of a won key into it, and the gift panel that three keys open.
class UIKeys : public OvBehaviour {
    ENGINE_COMPONENT(UIKeys)
public:
    static inline const std::string SOUND_KEY_TAKE = "uikey-keyTake";
    static inline const std::string SOUND_GIFT_OPEN = "uikey-giftOpen";
    static constexpr int GIFT_COUNT = 9;
    // Equals UIKeysDataManager::MAX_KEY, so one advertisement fills the bar.
    static constexpr int ADS_KEYS = 3;
    static constexpr float KEYS_BACKGROUND_DELAY = 0.5f;
    static constexpr float NO_THANKS_DELAY = 2.0f;
    static constexpr float SELF_CLOSE_DELAY = 3.0f;

    using GiftAction = std::function<void(GiftElement*)>;

    engine::Ref<ResourceGift> specialGift;
    // Drawn from with repeats; when empty, ResetGifts leaves the clones as they are.
    std::vector<engine::Ref<ResourceGift>> gifts;
    engine::Ref<UIKeysDataManager> keyDataManger;
    engine::Ref<engine::Node> uiInGameKeys;
    engine::Ref<engine::Image> uiSpecialGift;
    engine::Ref<engine::Node> uiBuyGift;
    engine::Ref<engine::Node> uiBuyGiftKeysBackground;
    engine::Ref<engine::Node> uiBuyGiftKeys;
    engine::Ref<engine::Node> uiBuyGiftGift;
    // Template for the clones, switched off in Awake and skipped by GetGifts.
    engine::Ref<engine::Node> pfGift;
    engine::Ref<engine::Button> uiBuyGifSeeAds;
    engine::Ref<engine::Button> uiBuyGiftNoThanks;

    void InitGifts(GiftAction giftAction);
    std::vector<GiftElement*> GetGifts() const;
    void ResetGifts(ResourceGift* special = nullptr);
    void DisplayBuyGift(ResourceGift* special = nullptr);
    // True only at exactly MAX_KEY, which the limits on the saved count make its highest value.
    static bool IsShowUIKey();
    void NoKeyLeft();
    bool StayingGift() const;
    void AddKey(engine::Node* key);
    void Hide();

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

private:
    void OpenGift(const engine::Ref<GiftElement>& giftElement);
    void SeeAds();
    void RegisterKeys();
    static void ShowHeldKeys(engine::Node* bar, int count);
    static void SetActive(const engine::Ref<engine::Node>& node, bool active);

    GiftAction _action;
};

}
