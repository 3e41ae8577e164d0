/*
 * Places children in a row or column with one routine, indexing vectors by axis so that both
 * directions share the code. A first pass measures every child and sums the lengths; a second
 * aligns the run and places the children one by one.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include "engine/serial/FieldVisitor.h"
#include "engine/ui/RectGeometry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LinearLayoutGroup::Visit(FieldVisitor& v) {
    LayoutGroup::Visit(v);
    v.Field("spacing", spacing);
    v.Field("childControlWidth", childControlWidth);
    v.Field("childControlHeight", childControlHeight);
}

void LinearLayoutGroup::ApplyLayout() {
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    const int main = axis_, cross = 1 - axis_;
    const bool control[2] = {childControlWidth, childControlHeight};
    const glm::vec2 inner = InnerSize();
    const float count = static_cast<float>(children.size());
    const float gaps = spacing * (count - 1.0f);

    // Worked out once for all children, which saves a walk up to the canvas for each.
    const RectGeometry own = RectGeometry::Of(*GetNode());
    std::vector<glm::vec2> sizes;
    float total = gaps;
    for (RectTransform* child : children) {
        glm::vec2 size = ChildSize(own, *child);
        // Three children in 320 with spacing 10 get (320 - 20) / 3 = 100 each. The total then
        // equals the room, and alignment along the axis has nothing left to shift.
        if (control[main]) size[main] = (inner[main] - gaps) / count;
        if (control[cross]) size[cross] = inner[cross];
        total += size[main];
        sizes.push_back(size);
    }

    const glm::vec2 share = AlignmentShare();
    float cursor = (inner[main] - total) * share[main];
    for (size_t i = 0; i < children.size(); ++i) {
        glm::vec2 offset;
        offset[main] = cursor;
        offset[cross] = (inner[cross] - sizes[i][cross]) * share[cross];
        // Place pins the anchors and stores the size, so the next pass measures the same size
        // again.
        Place(*children[i], offset, sizes[i]);
        cursor += sizes[i][main] + spacing;
    }
}

}
