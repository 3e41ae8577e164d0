#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {

// Interface layout of a node: anchors and pivot in 0..1 of the parent rectangle, a size and an
// anchored position in reference pixels. The node's local position x/y is the anchored position.
class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    void Visit(FieldVisitor& v) override;

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& p);
    // The rectangle's size in reference pixels once anchors are stretched over the parent.
    glm::vec2 Size() const;
    // Lower-left corner and size in canvas (reference) pixels, y up.
    void CanvasRect(glm::vec2& origin, glm::vec2& size) const;
    bool ContainsCanvasPoint(const glm::vec2& point) const;
};

}
