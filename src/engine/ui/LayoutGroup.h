#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {

class RectTransform;
struct RectGeometry;

// Arranges the active children that have a rect transform inside this node's rectangle. The layout
// pass of the interface runs it every frame, parents before children.
class LayoutGroup : public Component {
public:
    enum class Alignment {
        UpperLeft, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };

    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    Alignment childAlignment = Alignment::UpperLeft;

    void Visit(FieldVisitor& v) override;
    virtual void ApplyLayout() = 0;

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    // This rectangle's size minus the padding.
    glm::vec2 InnerSize() const;
    // A child's current size (as RectTransform::Size), worked out from this node's geometry.
    static glm::vec2 ChildSize(const RectGeometry& own, const RectTransform& child);
    // Share of the free space left before the content: x 0 left .. 1 right, y 0 upper .. 1 lower.
    glm::vec2 AlignmentShare() const;
    // Gives a child the size and places its rectangle with its upper-left corner at offset (y down)
    // from the upper-left corner of the padded area.
    void Place(RectTransform& child, const glm::vec2& offset, const glm::vec2& size) const;
};

}
