#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/gl/UiBatcher.h"

namespace engine {

// Cuts interface triangles to an axis-aligned rectangle, in whatever space the vertices are in.
// The parts inside are kept, with their texture coordinates and colours interpolated, so a clipped
// element still batches with its neighbours.
class UiClipper {
public:
    using Vertex = UiBatcher::Vertex;

    // triangles: three vertices each. out receives the kept parts, three vertices a triangle.
    static void Clip(const std::vector<Vertex>& triangles, const glm::vec2& min, const glm::vec2& max,
                     std::vector<Vertex>& out);
};

}
