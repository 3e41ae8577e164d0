/*
 * Assembles interface nodes from a few building blocks. RectNode places an anchored rectangle,
 * Panel and Label add an image or text to it, and ButtonNode and KeyHintOn combine those. Nodes
 * are created in the parent's scene, so the parent must already belong to one.
 */
#include "framework/HouseAdUi.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyHint.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/I18nElement.h"

namespace Orvanta::Playframe {

namespace {
engine::Node* RectNode(engine::Node* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax) {
    engine::Node* node = parent->GetScene()->CreateNode(name, parent);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    // With no extra size the rectangle is exactly the area between its anchors.
    rect->sizeDelta = {0.0f, 0.0f};
    return node;
}
}

engine::Node* HouseAdUi::Canvas(engine::Node* parent, const std::string& name, int sortingOrder) {
    engine::Node* node = parent->GetScene()->CreateNode(name, parent);
    auto* canvas = node->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return node;
}

engine::Node* HouseAdUi::Panel(engine::Node* parent, const std::string& name, glm::vec2 anchorMin,
                               glm::vec2 anchorMax, engine::Color color, const std::string& sprite, bool sliced) {
    engine::Node* node = RectNode(parent, name, anchorMin, anchorMax);
    auto* image = node->AddComponent<engine::Image>();
    image->color = color;
    image->sprite = {sprite};
    if (sliced) image->type = engine::Image::Type::Sliced;
    return node;
}

engine::Text* HouseAdUi::Label(engine::Node* parent, const std::string& name, const std::string& text, int fontSize,
                               glm::vec2 anchorMin, glm::vec2 anchorMax) {
    engine::Node* node = RectNode(parent, name, anchorMin, anchorMax);
    auto* label = node->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    // Text must not catch presses, or a caption would block the button beneath it.
    label->raycastTarget = false;
    return label;
}

void HouseAdUi::Translate(engine::Node* node) {
    // Skips labels that already have the element, so translating the same subtree twice adds
    // nothing. Call it before adding parts whose text is not a translation key, such as key hints.
    if (node->GetComponent<engine::Text>() && !node->GetComponent<I18nElement>()) node->AddComponent<I18nElement>();
    for (const auto& child : node->Children()) Translate(child.get());
}

engine::Button* HouseAdUi::ButtonNode(engine::Node* parent, const std::string& name, const std::string& caption,
                                      glm::vec2 anchorMin, glm::vec2 anchorMax, const std::string& sprite,
                                      bool sliced) {
    engine::Node* node = Panel(parent, name, anchorMin, anchorMax, engine::Color::White(), sprite, sliced);
    auto* button = node->AddComponent<engine::Button>();
    // An empty caption creates no text node, which suits buttons that show only a sprite.
    if (!caption.empty()) {
        engine::Text* text = Label(node, "Text", caption, 56, {0.0f, 0.0f}, {1.0f, 1.0f});
        text->color = engine::Color::Black();
    }
    return button;
}

void HouseAdUi::KeyHintOn(engine::Node* button, const std::string& key) {
    // Both anchors are the same point, a tenth of the button's width left of its edge and three
    // quarters up, so the anchors alone give the pill no area.
    engine::Node* pill = Panel(button, "KeyHint", {-0.1f, 0.75f}, {-0.1f, 0.75f}, engine::Color(0.1f, 0.08f, 0.25f, 0.9f),
                               "Sprites/UI/bar_bg", true);
    auto* rect = pill->GetComponent<engine::RectTransform>();
    // Supplies the size that the coinciding anchors leave at zero.
    rect->sizeDelta = {130.0f, 70.0f};
    // The pill overlaps the button and must let presses through.
    pill->GetComponent<engine::Image>()->raycastTarget = false;
    auto* hint = pill->AddComponent<engine::KeyHint>();
    hint->key = key;
    // The text starts empty and is handed to the KeyHint component along with the key's role.
    hint->label = Label(pill, "tKey", "", 40, {0.0f, 0.0f}, {1.0f, 1.0f});
}

}
