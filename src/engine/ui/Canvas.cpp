/*
 * Derives one scale from the screen size and the reference resolution, and uses it to convert
 * between screen pixels and canvas units. Nothing is cached, so each call follows the current
 * screen size.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/time/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas)

void Canvas::Visit(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("sortingOrder", sortingOrder);
}

float Canvas::ScaleFactor() const {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    // Zero sizes would break the divisions and logarithms below; scale 1 also keeps the
    // conversions from dividing by zero.
    if (width <= 0.0f || height <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    // Blending in log space keeps a screen twice as wide and half as tall at scale 1 with weight 0.5.
    const float logWidth = std::log2(width / referenceResolution.x);
    const float logHeight = std::log2(height / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A screen twice the reference width at the same height has logs 1 and 0; weight 0.5 blends
    // them to 0.5, a scale of about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::CanvasSize() const {
    return glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / ScaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(const glm::vec2& screen) const {
    const float scale = ScaleFactor();
    // The flip is done in pixels, before scaling: height 1000, scale 2 and screen y 200 give
    // canvas y 400. CanvasToScreen undoes the steps in reverse.
    return {screen.x / scale, (static_cast<float>(Screen::height()) - screen.y) / scale};
}

glm::vec2 Canvas::CanvasToScreen(const glm::vec2& canvas) const {
    const float scale = ScaleFactor();
    return {canvas.x * scale, static_cast<float>(Screen::height()) - canvas.y * scale};
}

}
