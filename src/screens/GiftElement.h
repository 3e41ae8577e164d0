/*
 * Declares a gift element that shows either its wrapping or its content, with one decoration for
 * ordinary gifts and another for special ones.
 */
#pragma once
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Animator;
class Image;
class Node;
class Text;
}

namespace Orvanta {

class ResourceGift;
class UIKeys;

// One gift of the gift panel: wrapped, then opened with a key.
class GiftElement : public OvBehaviour {
    ENGINE_COMPONENT(GiftElement)
public:
    // Seconds between the start of the opening animation and the swap to the content.
    static constexpr float UNWRAP_TIME = 0.55f;
    static inline const char* const OPEN_STATE = "gift-open";

    engine::Ref<engine::Image> gift;
    engine::Ref<engine::Node> content;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Node> diamondFeatureWraper;
    engine::Ref<engine::Node> specialFeatureWraper;
    engine::Ref<engine::Text> number;
    // True from the start of Unwrap, before the content is visible, until the next Wrap.
    bool opened = false;
    bool special = false;
    // What the gift holds; Game::OnGiftBuy reads its key to decide which power-ups to credit.
    engine::Ref<ResourceGift> giftResource;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<UIKeys> uiKeys;

    void Wrap(ResourceGift* resource, bool isSpecial);
    void Unwrap();

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;

private:
    void ShowDecorations(bool ordinary, bool specialOne);
};

}
