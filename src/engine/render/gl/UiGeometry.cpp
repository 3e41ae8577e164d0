/*
 * Builds triangle lists in a rectangle's own space for plain, nine-slice and partly filled
 * pictures, and measures how densely such a list samples its sprite. The shapes are made of Quad
 * calls, except the partial radial fill, which makes its own fan. All of them append to out, so
 * the caller clears it between elements. TexelsPerPixel takes a finished list together with the
 * item's screen axes.
 */
#include "engine/render/gl/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include <limits>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat2x2.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, const glm::vec2& t) { return a + (b - a) * t; }

// Where a ray from the centre of the unit square, at the given angle, leaves it.
glm::vec2 SquareEdge(float angle) {
    // Dividing by the larger component puts that coordinate on the border: at 45 degrees both
    // reach 0.5 from the centre, giving the corner (1, 1).
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    return 0.5f + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

// Both borders of an axis shrink by the same factor when they do not fit the length.
glm::vec2 FittedBorders(float first, float second, float length) {
    // Borders of 30 and 10 in a length of 20 give k = 0.5, so 15 and 5; a negative length gives
    // zero for both.
    const float sum = first + second;
    if (sum <= length || sum <= 0.0f) return {first, second};
    const float k = std::max(length, 0.0f) / sum;
    return {first * k, second * k};
}
}

void UiGeometry::FitRect(const glm::vec2& size, const glm::vec2& spriteSize, bool preserveAspect, glm::vec2& min,
                         glm::vec2& max) {
    min = glm::vec2(0.0f);
    max = size;
    // A size of zero or less on either side has no usable aspect, so the whole rectangle stands
    // and the divisions below are avoided.
    if (!preserveAspect || spriteSize.x <= 0.0f || spriteSize.y <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return;
    // The tighter axis decides: a 200x100 sprite in a 100x100 rectangle scales by 0.5 to 100x50
    // and sits from y = 25 to 75.
    const float scale = std::min(size.x / spriteSize.x, size.y / spriteSize.y);
    const glm::vec2 fitted = spriteSize * scale;
    min = (size - fitted) * 0.5f;
    max = min + fitted;
}

void UiGeometry::Quad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                      std::vector<UiVertex>& out) {
    // Empty quads are dropped, which lets Sliced pass slices of zero width without checking them.
    if (max.x <= min.x || max.y <= min.y) return;
    const UiVertex a{min, uvMin};
    const UiVertex b{{max.x, min.y}, {uvMax.x, uvMin.y}};
    const UiVertex c{max, uvMax};
    const UiVertex d{{min.x, max.y}, {uvMin.x, uvMax.y}};
    out.insert(out.end(), {a, b, c, a, c, d});
}

void UiGeometry::Simple(const glm::vec2& size, const glm::vec2& spriteSize, bool preserveAspect,
                        std::vector<UiVertex>& out) {
    glm::vec2 min, max;
    FitRect(size, spriteSize, preserveAspect, min, max);
    Quad(min, max, glm::vec2(0.0f), glm::vec2(1.0f), out);
}

void UiGeometry::Sliced(const glm::vec2& size, const glm::vec2& spriteSize, const glm::vec4& borders,
                        std::vector<UiVertex>& out) {
    if (spriteSize.x <= 0.0f || spriteSize.y <= 0.0f) return Simple(size, spriteSize, false, out);
    const glm::vec2 leftRight = FittedBorders(borders.x, borders.z, size.x);
    // Rows run from the bottom up, so the bottom border (w) comes before the top one (y).
    const glm::vec2 bottomTop = FittedBorders(borders.w, borders.y, size.y);
    const float xs[4] = {0.0f, leftRight.x, size.x - leftRight.y, size.x};
    const float ys[4] = {0.0f, bottomTop.x, size.y - bottomTop.y, size.y};
    // Texture cuts use the full borders even when the positions were shrunk, so a squeezed corner
    // still shows its whole picture.
    const float us[4] = {0.0f, borders.x / spriteSize.x, 1.0f - borders.z / spriteSize.x, 1.0f};
    const float vs[4] = {0.0f, borders.w / spriteSize.y, 1.0f - borders.y / spriteSize.y, 1.0f};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Quad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                 {us[column + 1], vs[row + 1]}, out);
}

void UiGeometry::Filled(const glm::vec2& size, const glm::vec2& spriteSize, bool preserveAspect,
                        Image::FillMethod method, int origin, bool clockwise, float amount, std::vector<UiVertex>& out) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    glm::vec2 min, max;
    FitRect(size, spriteSize, preserveAspect, min, max);
    // Positions and texture coordinates are cut by the same fractions, so the picture is
    // uncovered, not squashed. A horizontal fill of 0.25 from the right shows x from 0.75 to 1 in
    // both.
    glm::vec2 from(0.0f), to(1.0f);  // the shown part, in 0..1 of the picture
    switch (method) {
        case Image::FillMethod::Horizontal:
            if (origin == 1) from.x = 1.0f - amount;
            else to.x = amount;
            break;
        case Image::FillMethod::Vertical:
            if (origin == 1) from.y = 1.0f - amount;
            else to.y = amount;
            break;
        case Image::FillMethod::Radial360:
            // A full turn is the whole picture, so it falls through to the plain quad.
            if (amount < 1.0f) return Radial(min, max, origin, clockwise, amount, out);
            break;
    }
    Quad(Lerp(min, max, from), Lerp(min, max, to), from, to, out);
}

// A fan around the centre from the origin's edge, through every corner the sweep passes.
void UiGeometry::Radial(const glm::vec2& min, const glm::vec2& max, int origin, bool clockwise, float amount,
                        std::vector<UiVertex>& out) {
    const float pi = glm::pi<float>();
    // Origins 0 to 3 start at -90, 0, 90 and 180 degrees: bottom, right, top, left.
    const float start = -0.5f * pi + 0.5f * pi * static_cast<float>(std::clamp(origin, 0, 3));
    const float direction = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2.0f * pi;
    std::vector<float> offsets{0.0f};
    for (int corner = 0; corner < 4; ++corner) {
        const float angle = 0.25f * pi + 0.5f * pi * static_cast<float>(corner);
        // Distance from the start to this corner along the sweep. Adding two full turns keeps the
        // fmod argument positive for either direction. Half a clockwise turn from the top passes
        // corners at 45 and 135 degrees, which makes three triangles.
        const float offset = std::fmod(direction * (angle - start) + 4.0f * pi, 2.0f * pi);
        if (offset > 0.0f && offset < sweep) offsets.push_back(offset);
    }
    // A clockwise sweep can meet the corners out of loop order, and the fan needs them by rising
    // offset.
    std::sort(offsets.begin(), offsets.end());
    offsets.push_back(sweep);
    const glm::vec2 centre(0.5f);
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        const glm::vec2 a = SquareEdge(start + direction * offsets[i]);
        const glm::vec2 b = SquareEdge(start + direction * offsets[i + 1]);
        out.push_back({Lerp(min, max, centre), centre});
        out.push_back({Lerp(min, max, a), a});
        out.push_back({Lerp(min, max, b), b});
    }
}

float UiGeometry::TexelsPerPixel(const std::vector<UiVertex>& triangles, const glm::vec2& spriteSize,
                                 const glm::vec2& axisX, const glm::vec2& axisY) {
    float fewest = std::numeric_limits<float>::infinity();
    const glm::mat2 toScreen(axisX, axisY);
    // An item flattened to a line or point on screen has no inverse to measure with.
    if (glm::determinant(toScreen) == 0.0f) return fewest;
    const glm::mat2 fromScreen = glm::inverse(toScreen);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const UiVertex& a = triangles[i];
        const glm::mat2 edges(triangles[i + 1].position - a.position, triangles[i + 2].position - a.position);
        if (glm::determinant(edges) == 0.0f) continue;
        const glm::mat2 texels(spriteSize * (triangles[i + 1].uv - a.uv), spriteSize * (triangles[i + 2].uv - a.uv));
        // Texels per local unit times local units per pixel: a sprite at its own size on axes half
        // a pixel long gives a step of 2.
        const glm::mat2 perPixel = texels * glm::inverse(edges) * fromScreen;
        const float step = std::max(std::max(std::abs(perPixel[0].x), std::abs(perPixel[0].y)),
                                    std::max(std::abs(perPixel[1].x), std::abs(perPixel[1].y)));
        // The smallest step wins, so the most enlarged triangle, such as a stretched slice,
        // decides the detail.
        fewest = std::min(fewest, step);
    }
    return fewest;
}

}
