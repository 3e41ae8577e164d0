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
class UIRanking : public OvBehaviour {
    ENGINE_COMPONENT(UIRanking)
public:
    static inline const std::string MOVE_SELECT_TIMER = "MoveSelect";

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

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
};

}
