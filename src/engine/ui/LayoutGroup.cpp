/*
 * Shared tools for layout groups: collecting children, measuring the room, aligning and placing. A
 * subclass's ApplyLayout works in offsets from the upper-left corner of the padded area with y
 * down, and Place turns them into anchors and positions with y up.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectGeometry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Visit(FieldVisitor& v) {
    v.Field("paddingLeft", paddingLeft);
    v.Field("paddingRight", paddingRight);
    v.Field("paddingTop", paddingTop);
    v.Field("paddingBottom", paddingBottom);
    v.Field("childAlignment", childAlignment);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> children;
    for (const auto& child : GetNode()->Children())
        if (child->ActiveSelf())
            if (auto* rect = child->GetComponent<RectTransform>()) children.push_back(rect);
    return children;
}

glm::vec2 LayoutGroup::InnerSize() const {
    const auto* rect = GetComponent<RectTransform>();
    const glm::vec2 size = rect ? rect->Size() : glm::vec2(0.0f);
    // Negative when the padding is larger than the rectangle.
    return size - glm::vec2(paddingLeft + paddingRight, paddingTop + paddingBottom);
}

glm::vec2 LayoutGroup::ChildSize(const RectGeometry& own, const RectTransform& child) {
    // A child with a canvas of its own may start a new root; it is measured the long way.
    if (child.GetComponent<Canvas>()) return child.Size();
    return RectGeometry::OfChild(own, *child.GetNode()).size;
}

glm::vec2 LayoutGroup::AlignmentShare() const {
    // Relies on Alignment being listed row by row, three to a row: LowerCenter is 7, so 7 % 3 = 1
    // gives x 0.5 and 7 / 3 = 2 gives y 1.
    const int a = static_cast<int>(childAlignment);
    return {static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
}

void LayoutGroup::Place(RectTransform& child, const glm::vec2& offset, const glm::vec2& size) const {
    // With both anchors on one point the parent adds nothing to the size, so sizeDelta is the full
    // size.
    child.anchorMin = child.anchorMax = glm::vec2(0.0f, 1.0f);
    child.sizeDelta = size;
    const float left = paddingLeft + offset.x;
    const float top = paddingTop + offset.y;
    // The position is that of the pivot: with padding 10, no offset, size 100 x 40 and a centred
    // pivot it is (60, -30).
    child.SetAnchoredPosition({left + size.x * child.pivot.x, -(top + size.y * (1.0f - child.pivot.y))});
}

}
