#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Node;
}

namespace Orvanta {

class UIRankingRank;

// A column of bars, one per reachable rank, with a highlight climbing towards the player's rank.
// The bars stack at their template's height inside `levels`; when `levels` hangs from a smaller
// window (its parent, which masks it), the column scrolls by whole bars to keep the highlighted
// bar in view, the worst rank at the bottom while none is highlighted.
class UIRanking : public OvBehaviour {
    ENGINE_COMPONENT(UIRanking)
public:
    static inline const std::string MOVE_SELECT_TIMER = "MoveSelect";
    static constexpr float SCROLL_DURATION = 0.25f;

    int pos = 0;
    int minWidth = 400;
    int maxWidth = 100;
    int closeWidth = 70;
    float speed = 1.0f;
    engine::Color cDefault;
    engine::Color cSelect;
    engine::Color cOff;
    std::vector<std::string> elements;
    engine::Ref<engine::Node> rank;
    engine::Ref<engine::Node> levels;
    int _select = -1;

    void SetElements(const std::vector<std::string>& newElements);
    void EditorGenerate();
    void EditorClear();
    void Clear();
    std::vector<UIRankingRank*> GetRanks() const;
    void MoveSelect();
    void Open();
    void Close();

    // Full width of each bar, best rank first.
    static std::vector<int> BarWidths(int count, int minWidth, int maxWidth);
    // Index of the first bar in a window of `visible` bars that shows bar `index`, with about as
    // many bars above it as below, never past either end of the column.
    static int FirstVisible(int index, int count, int visible);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;

private:
    // Bar pitch (height plus spacing) and the layout's spacing, in reference pixels.
    float Pitch() const;
    float Spacing() const;
    void ScrollToSelect(float duration);
};

}
