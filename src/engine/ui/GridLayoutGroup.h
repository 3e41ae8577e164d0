#pragma once
#include <glm/vec2.hpp>

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in cells of one size, row by row from the upper left; the block of used cells is aligned
// inside the padded area.
class GridLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(GridLayoutGroup)
public:
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Constraint constraint = Constraint::Flexible;  // flexible: as many columns as fit the width
    int constraintCount = 2;

    void Visit(FieldVisitor& v) override;
    void ApplyLayout() override;

private:
    int Columns(int childCount, float innerWidth) const;
};

}
