/*
 * Fits the game area to whichever side of the drawable limits it and maps points into it; a
 * non-positive size or aspect leaves the box empty, so ToArea then gives none.
 */
#include "engine/render/gl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::Fit(int drawableWidth, int drawableHeight, float aspect) {
    Letterbox box;
    if (drawableWidth <= 0 || drawableHeight <= 0 || aspect <= 0.0f) return box;
    const float byHeight = static_cast<float>(drawableHeight) * aspect;
    // For 1920x1080 at 1248/2688, byHeight is about 501.4, which fits the width: the area is
    // 501x1080 at x = 709, with bars left and right.
    if (byHeight <= static_cast<float>(drawableWidth)) {
        box.height = drawableHeight;
        box.width = std::clamp(static_cast<int>(std::lround(byHeight)), 1, drawableWidth);
    } else {
        box.width = drawableWidth;
        box.height = std::clamp(static_cast<int>(std::lround(static_cast<float>(drawableWidth) / aspect)), 1,
                                drawableHeight);
    }
    box.x = (drawableWidth - box.width) / 2;
    box.y = (drawableHeight - box.height) / 2;
    return box;
}

std::optional<glm::vec2> Letterbox::ToArea(const glm::vec2& drawablePoint) const {
    const glm::vec2 local = drawablePoint - glm::vec2(static_cast<float>(x), static_cast<float>(y));
    if (local.x < 0.0f || local.y < 0.0f || local.x >= static_cast<float>(width) ||
        local.y >= static_cast<float>(height))
        return std::nullopt;
    return local;
}

}
