/*
 * Clips each triangle against the four sides of the rectangle in turn, the output polygon of one
 * side being the input of the next. Triangles wholly inside are copied as they are; the others
 * come out as a fan. out is cleared first, so it must not be the same vector as triangles.
 */
#include "engine/render/gl/UiClipper.h"

#include <array>

#include <glm/common.hpp>

namespace engine {

namespace {
using Polygon = std::vector<UiClipper::Vertex>;

// One side of the rectangle: the kept half is where sign * (position[axis] - value) >= 0.
struct Edge {
    int axis;
    float value;
    float sign;
};

UiClipper::Vertex Lerp(const UiClipper::Vertex& a, const UiClipper::Vertex& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::mix(a.uv, b.uv, t), glm::mix(a.color, b.color, t)};
}

// Walks the closed outline, keeping inside corners and adding a point wherever an edge crosses the
// side. Each side can add one corner, so a triangle ends with at most seven.
void ClipAgainst(const Polygon& in, const Edge& edge, Polygon& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        const UiClipper::Vertex& a = in[i];
        const UiClipper::Vertex& b = in[(i + 1) % in.size()];
        const float da = edge.sign * (a.position[edge.axis] - edge.value);
        const float db = edge.sign * (b.position[edge.axis] - edge.value);
        if (da >= 0.0f) out.push_back(a);
        // The signs differ here, so da - db is never zero: da = 3 and db = -1 give t = 0.75.
        if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(Lerp(a, b, da / (da - db)));
    }
}

bool Inside(const UiClipper::Vertex& v, const glm::vec2& min, const glm::vec2& max) {
    return v.position.x >= min.x && v.position.x <= max.x && v.position.y >= min.y && v.position.y <= max.y;
}
}

void UiClipper::Clip(const std::vector<Vertex>& triangles, const glm::vec2& min, const glm::vec2& max,
                     std::vector<Vertex>& out) {
    out.clear();
    Polygon polygon, scratch;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vertex* corners = &triangles[t];
        if (Inside(corners[0], min, max) && Inside(corners[1], min, max) && Inside(corners[2], min, max)) {
            out.insert(out.end(), corners, corners + 3);
            continue;
        }
        polygon.assign(corners, corners + 3);
        const std::array<Edge, 4> edges{{{0, min.x, 1.0f}, {0, max.x, -1.0f}, {1, min.y, 1.0f}, {1, max.y, -1.0f}}};
        for (const Edge& edge : edges) {
            ClipAgainst(polygon, edge, scratch);
            polygon.swap(scratch);
            if (polygon.empty()) break;
        }
        // The clipped polygon is convex, so a fan from its first corner covers it; fewer than
        // three corners give nothing.
        for (size_t i = 1; i + 1 < polygon.size(); ++i) {
            out.push_back(polygon[0]);
            out.push_back(polygon[i]);
            out.push_back(polygon[i + 1]);
        }
    }
}

}
