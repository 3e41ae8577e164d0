#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"

namespace engine {
class Button;
class Node;
class Text;
}

namespace Orvanta::Playframe {

// Builds the house advertisements' interface pieces in code: canvases, panels, labels, buttons.
// Anchors are fractions of the parent rectangle; (0,0)-(1,1) fills it.
class HouseAdUi {
public:
    static engine::Node* Canvas(engine::Node* parent, const std::string& name, int sortingOrder);
    static engine::Node* Panel(engine::Node* parent, const std::string& name, glm::vec2 anchorMin,
                               glm::vec2 anchorMax, engine::Color color, const std::string& sprite = "",
                               bool sliced = false);
    static engine::Text* Label(engine::Node* parent, const std::string& name, const std::string& text, int fontSize,
                               glm::vec2 anchorMin, glm::vec2 anchorMax);
    // Every label under the node shows its text as a translation key and follows language changes.
    static void Translate(engine::Node* node);
    static engine::Button* ButtonNode(engine::Node* parent, const std::string& name, const std::string& caption,
                                      glm::vec2 anchorMin, glm::vec2 anchorMax, const std::string& sprite,
                                      bool sliced = false);
    // A key hint (engine::KeyHint) on the button's top-left corner, for the key of that role.
    static void KeyHintOn(engine::Node* button, const std::string& key);
};

}
