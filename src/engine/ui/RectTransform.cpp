/*
 * Stores a node's anchors, pivot and size, and answers geometry questions by asking RectGeometry
 * afresh each time. The cost of a query therefore grows with the node's depth.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/RectGeometry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform)

void RectTransform::Visit(FieldVisitor& v) {
    // The anchored position is not visited here because it lives in the node's local position.
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("sizeDelta", sizeDelta);
}

glm::vec2 RectTransform::AnchoredPosition() const { return glm::vec2(GetNode()->LocalPosition()); }

void RectTransform::SetAnchoredPosition(const glm::vec2& p) {
    const glm::vec3 local = GetNode()->LocalPosition();
    // Keeps z, which is not part of the interface layout.
    GetNode()->SetLocalPosition({p.x, p.y, local.z});
}

glm::vec2 RectTransform::Size() const { return RectGeometry::Of(*GetNode()).size; }

void RectTransform::CanvasRect(glm::vec2& origin, glm::vec2& size) const {
    RectGeometry::Of(*GetNode()).Bounds(origin, size);
}

bool RectTransform::ContainsCanvasPoint(const glm::vec2& point) const {
    return RectGeometry::Of(*GetNode()).Contains(point);
}

}
