/*
 * Works out where a rectangle sits on its canvas. Of finds the outermost canvas, then recurses
 * from the node up to it and composes one OfChild step per level on the way back down. The
 * resulting transform serves corners, bounds, hit tests and scale. Nothing is cached, so each call
 * sees the current state of the tree.
 */
#include "engine/ui/RectGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// The third component of 1 makes the translation column count.
glm::vec2 Apply(const glm::mat3& m, const glm::vec2& p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

// The node's rotation and scale seen in the canvas plane, placed at the given point.
glm::mat3 LocalTransform(const Node& node, const glm::vec2& position) {
    // Scale applies first, then rotation. Only the x and y parts are kept below, so a turn about
    // the y axis shows as a narrower rectangle.
    const glm::mat4 rs = glm::mat4_cast(node.LocalRotation()) * glm::scale(glm::mat4(1.0f), node.LocalScale());
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(rs[0][0], rs[0][1], 0.0f);
    m[1] = glm::vec3(rs[1][0], rs[1][1], 0.0f);
    m[2] = glm::vec3(position, 1.0f);
    return m;
}
}

RectGeometry RectGeometry::OfCanvas(const Canvas& canvas) {
    RectGeometry g;
    g.size = canvas.CanvasSize();
    g.pivot = glm::vec2(0.5f);
    // The origin is the canvas centre: for 1920 x 1080 it lies at (960, 540), which puts the
    // lower-left corner at (0, 0).
    g.canvasFromLocal[2] = glm::vec3(g.size * 0.5f, 1.0f);
    return g;
}

RectGeometry RectGeometry::OfChild(const RectGeometry& parent, const Node& child) {
    const auto* rect = child.GetComponent<RectTransform>();
    RectGeometry g;
    if (!rect) {
        g.size = parent.size;
        g.pivot = parent.pivot;
        // The local position counts from the parent's pivot, the origin of its space.
        g.canvasFromLocal = parent.canvasFromLocal * LocalTransform(child, glm::vec2(child.LocalPosition()));
        return g;
    }
    const glm::vec2 anchorSpan = rect->anchorMax - rect->anchorMin;
    // The pivot's share of the anchor span picks the point the anchored position counts from. In a
    // 400 x 200 parent with a centred pivot, anchors (0, 0) to (1, 0) and child pivot 0.5 give (0,
    // -100); a sizeDelta of (-20, 50) makes the size 380 x 50.
    const glm::vec2 anchorReference =
        parent.LocalMin() + parent.size * (rect->anchorMin + anchorSpan * rect->pivot);
    g.size = parent.size * anchorSpan + rect->sizeDelta;
    g.pivot = rect->pivot;
    g.canvasFromLocal =
        parent.canvasFromLocal * LocalTransform(child, anchorReference + rect->AnchoredPosition());
    return g;
}

Canvas* RectGeometry::RootCanvas(const Node& node) {
    Canvas* root = nullptr;
    // The walk does not stop at the first canvas; a higher one replaces it, so nested canvases
    // resolve to the outermost.
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* canvas = n->GetComponent<Canvas>()) root = canvas;
    return root;
}

namespace {
// From the root canvas (or the scene root when there is none) down to the node.
RectGeometry GeometryBelow(const Node& node, const Canvas* root) {
    // Ends at the root canvas, whose own node is measured by canvas size and not by anchors.
    if (root && &node == root->GetNode()) return RectGeometry::OfCanvas(*root);
    if (!node.Parent()) return RectGeometry::OfChild(RectGeometry{}, node);
    return RectGeometry::OfChild(GeometryBelow(*node.Parent(), root), node);
}
}

// The root canvas is looked for once, not again at every level on the way up.
RectGeometry RectGeometry::Of(const Node& node) { return GeometryBelow(node, RootCanvas(node)); }

std::array<glm::vec2, 4> RectGeometry::Corners() const {
    const glm::vec2 lo = LocalMin();
    const glm::vec2 hi = lo + size;
    return {Apply(canvasFromLocal, lo), Apply(canvasFromLocal, {hi.x, lo.y}), Apply(canvasFromLocal, hi),
            Apply(canvasFromLocal, {lo.x, hi.y})};
}

void RectGeometry::Bounds(glm::vec2& origin, glm::vec2& boundsSize) const {
    const auto corners = Corners();
    // Starts from a real corner, not zero, so a rectangle away from the origin is not stretched to
    // it.
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const auto& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    origin = lo;
    boundsSize = hi - lo;
}

bool RectGeometry::Contains(const glm::vec2& canvasPoint) const {
    const float det = glm::determinant(canvasFromLocal);
    // A matrix with no area has no usable inverse.
    if (std::abs(det) < 1e-9f) return false;  // scaled to nothing
    const glm::vec2 local = Apply(glm::inverse(canvasFromLocal), canvasPoint);
    const glm::vec2 a = LocalMin(), b = LocalMin() + size;
    // A sizeDelta below minus the anchored span makes the size negative; ordering the corners
    // keeps the test working. Points on the edge count as inside.
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

glm::vec2 RectGeometry::CanvasCenter() const { return Apply(canvasFromLocal, LocalMin() + size * 0.5f); }

float RectGeometry::Scale() const {
    // Column lengths ignore rotation; scales of 2 and 1 average to 1.5.
    const float sx = glm::length(glm::vec2(canvasFromLocal[0]));
    const float sy = glm::length(glm::vec2(canvasFromLocal[1]));
    return (sx + sy) * 0.5f;
}

}
