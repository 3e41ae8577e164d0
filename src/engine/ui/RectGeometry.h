#pragma once
#include <array>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class Node;

// Where an interface rectangle sits on its canvas: a 2D transform from the rectangle's own space
// (pivot at the origin, y up) to canvas pixels, with the rectangle's size and pivot.
struct RectGeometry {
    glm::mat3 canvasFromLocal{1.0f};
    glm::vec2 size{0.0f};
    glm::vec2 pivot{0.5f};

    static RectGeometry OfCanvas(const Canvas& canvas);
    // A child inside its parent's rectangle: a rect transform lays itself out by its anchors, a node
    // without one takes its parent's rectangle moved by its local position.
    static RectGeometry OfChild(const RectGeometry& parent, const Node& child);
    // Walks up to the root canvas; a tree without a canvas hangs from an empty rectangle at the origin.
    static RectGeometry Of(const Node& node);
    // The outermost canvas above or on the node, or null.
    static Canvas* RootCanvas(const Node& node);

    glm::vec2 LocalMin() const { return -size * pivot; }
    // Lower-left, lower-right, upper-right, upper-left, in canvas pixels.
    std::array<glm::vec2, 4> Corners() const;
    // The axis-aligned rectangle around the corners.
    void Bounds(glm::vec2& origin, glm::vec2& boundsSize) const;
    bool Contains(const glm::vec2& canvasPoint) const;
    glm::vec2 CanvasCenter() const;
    // Canvas pixels per local unit (the average of both axes), for text sizes.
    float Scale() const;
};

}
