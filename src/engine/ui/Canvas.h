#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {

// Root of an interface tree. Scales the reference resolution to the screen, matching width or
// height by matchWidthOrHeight (0 width, 1 height), as a canvas scaler does.
class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    glm::vec2 referenceResolution{1248.0f, 2688.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    void Visit(FieldVisitor& v) override;

    // Screen pixels per reference pixel for the current screen size.
    float ScaleFactor() const;
    // The canvas size in reference pixels for the current screen size.
    glm::vec2 CanvasSize() const;
    glm::vec2 ScreenToCanvas(const glm::vec2& screen) const;  // screen y down, canvas y up
    glm::vec2 CanvasToScreen(const glm::vec2& canvas) const;
};

}
