#pragma once
#include <optional>

#include <glm/vec2.hpp>

namespace engine {

// The game area inside the drawable: the largest centred rectangle of the layout's aspect, bars
// around it. Pixels are drawable pixels, y down from the top-left corner.
struct Letterbox {
    static constexpr float kReferenceAspect = 1248.0f / 2688.0f;  // width / height

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    static Letterbox Fit(int drawableWidth, int drawableHeight, float aspect = kReferenceAspect);
    // A drawable point in game-area pixels; none when it falls on a bar.
    std::optional<glm::vec2> ToArea(const glm::vec2& drawablePoint) const;
};

}
