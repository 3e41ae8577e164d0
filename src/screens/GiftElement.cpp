/*
 * Runs one gift through its wrapped and opened looks. Wrap assigns a resource and resets the
 * element, and Unwrap plays the opening animation, then swaps the wrapping for the content once
 * UNWRAP_TIME has passed. The decoration is chosen at that moment from the special flag that Wrap
 * stored.
 */
#include "screens/GiftElement.h"

#include "engine/anim/Animator.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/ResourceGift.h"
#include "screens/UIKeys.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(GiftElement)

void GiftElement::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("gift", gift);
    v.Field("content", content);
    v.Field("image", image);
    v.Field("diamondFeatureWraper", diamondFeatureWraper);
    v.Field("specialFeatureWraper", specialFeatureWraper);
    v.Field("number", number);
    v.Field("opened", opened);
    v.Field("special", special);
    v.Field("giftResource", giftResource);
    v.Field("_animator", _animator);
    v.Field("uiKeys", uiKeys);
}

void GiftElement::Awake() {
    OvBehaviour::Awake();
    if (gift) gift->GetNode()->SetActive(true);
    if (content) content->SetActive(false);
    _animator = GetNode()->GetComponentInChildren<engine::Animator>(true);
    ShowDecorations(false, false);
}

void GiftElement::OnDisable() {
    if (gift) gift->SetAlpha(1.0f);
}

void GiftElement::ShowDecorations(bool ordinary, bool specialOne) {
    if (diamondFeatureWraper) diamondFeatureWraper->SetActive(ordinary);
    if (specialFeatureWraper) specialFeatureWraper->SetActive(specialOne);
}

void GiftElement::Wrap(ResourceGift* resource, bool isSpecial) {
    giftResource = resource;
    // A null resource clears the text, while the image keeps its previous sprite.
    if (number) number->SetText(resource ? resource->name : "");
    if (gift) gift->GetNode()->SetActive(true);
    if (content) content->SetActive(false);
    opened = false;
    ShowDecorations(false, false);
    special = isSpecial;
    if (image && resource) image->sprite = resource->sprite;
}

void GiftElement::Unwrap() {
    // Set at once, so the gift already counts as opened while the animation is still playing.
    opened = true;
    if (_animator) _animator->Play(OPEN_STATE);
    // Capturing this relies on InvokeCallback dropping the callback when the component is
    // destroyed.
    InvokeCallback(UNWRAP_TIME, [this] {
        if (gift) gift->GetNode()->SetActive(false);
        if (content) content->SetActive(true);
        // Exactly one of the two decorations is switched on here; until then both are off.
        ShowDecorations(!special, special);
    });
}

}
