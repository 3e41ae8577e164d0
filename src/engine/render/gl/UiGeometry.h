#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Image.h"

namespace engine {

// A corner of an interface triangle in the rectangle's own space: (0, 0) is the lower-left corner,
// size the upper-right one. Texture v runs up.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
};

// Triangles for the ways an image fills its rectangle. Sizes are in reference pixels; a sprite's
// size and borders are in its own pixels, one pixel per reference pixel.
class UiGeometry {
public:
    // The sprite's aspect fitted and centred inside the rectangle, or the whole rectangle.
    static void FitRect(const glm::vec2& size, const glm::vec2& spriteSize, bool preserveAspect, glm::vec2& min,
                        glm::vec2& max);
    static void Quad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                     std::vector<UiVertex>& out);
    static void Simple(const glm::vec2& size, const glm::vec2& spriteSize, bool preserveAspect,
                       std::vector<UiVertex>& out);
    // Nine slices: corners keep their size, edges stretch along, the middle both ways. Borders are
    // (left, top, right, bottom); they shrink together when the rectangle is smaller than they are.
    static void Sliced(const glm::vec2& size, const glm::vec2& spriteSize, const glm::vec4& borders,
                       std::vector<UiVertex>& out);
    // Horizontal (origin 0 left, 1 right), vertical (0 bottom, 1 top) or radial around the centre
    // (origin 0 bottom, 1 right, 2 top, 3 left), showing the amount (0..1) of the picture.
    static void Filled(const glm::vec2& size, const glm::vec2& spriteSize, bool preserveAspect,
                       Image::FillMethod method, int origin, bool clockwise, float amount, std::vector<UiVertex>& out);

    // The fewest of the sprite's pixels that one screen pixel spans along a screen axis, over the
    // triangles, the way a sampler measures it for its mipmap level (the largest step of either
    // texel coordinate per pixel). The item's unit axes are given in screen pixels; a list without
    // a drawable triangle gives infinity.
    static float TexelsPerPixel(const std::vector<UiVertex>& triangles, const glm::vec2& spriteSize,
                                const glm::vec2& axisX, const glm::vec2& axisY);

private:
    static void Radial(const glm::vec2& min, const glm::vec2& max, int origin, bool clockwise, float amount,
                       std::vector<UiVertex>& out);
};

}
