/*
 * Lays children out in a grid of equal cells. ApplyLayout collects the children, gets the column
 * count from Columns, derives the rows, aligns the whole block in the padded area and hands each
 * cell to Place.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(GridLayoutGroup)

void GridLayoutGroup::Visit(FieldVisitor& v) {
    LayoutGroup::Visit(v);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    v.Field("constraint", constraint);
    v.Field("constraintCount", constraintCount);
}

int GridLayoutGroup::Columns(int childCount, float innerWidth) const {
    const int count = std::max(1, constraintCount);
    int columns;
    switch (constraint) {
        case Constraint::FixedColumnCount: columns = count; break;
        // Rounds up: 7 children in 3 rows need 3 columns.
        case Constraint::FixedRowCount: columns = (childCount + count - 1) / count; break;
        default: {
            const float step = cellSize.x + spacing.x;
            // The last column needs no spacing after it, so one spacing is added to the width:
            // cells of 100 with spacing 10 in 320 give 330 / 110 = 3. The 0.001 keeps rounding
            // from losing a column that fits exactly.
            const float fit = step > 0.0f ? std::floor((innerWidth + spacing.x + 0.001f) / step) : 1.0f;
            // Clamped while still a float, so a huge quotient is never cast to int.
            columns = static_cast<int>(std::clamp(fit, 1.0f, static_cast<float>(childCount)));
        }
    }
    // No more columns than children, so alignment counts only the columns in use.
    return std::clamp(columns, 1, std::max(1, childCount));
}

void GridLayoutGroup::ApplyLayout() {
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    const int count = static_cast<int>(children.size());
    const glm::vec2 inner = InnerSize();
    const int columns = Columns(count, inner.x);
    const int rows = (count + columns - 1) / columns;
    const glm::vec2 cells(static_cast<float>(columns), static_cast<float>(rows));
    const glm::vec2 block = cells * cellSize + (cells - 1.0f) * spacing;
    const glm::vec2 start = (inner - block) * AlignmentShare();
    for (int i = 0; i < count; ++i) {
        // With 3 columns, child 4 lands in column 1, row 1.
        const glm::vec2 cell(static_cast<float>(i % columns), static_cast<float>(i / columns));
        Place(*children[i], start + cell * (cellSize + spacing), cellSize);
    }
}

}
