#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children one after the other along an axis, at their own sizes unless the group controls them:
// controlled along the axis they share the room equally, across it they fill it.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;

    void Visit(FieldVisitor& v) override;
    void ApplyLayout() override;

protected:
    explicit LinearLayoutGroup(int axis) : axis_(axis) {}

private:
    int axis_;  // 0 horizontal, 1 vertical (downwards)
};

}
