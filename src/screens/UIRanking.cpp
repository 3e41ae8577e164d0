#include "screens/UIRanking.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/time/Scheduler.h"
#include "screens/ScreenServices.h"
#include "screens/UIRankingRank.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UIRanking)

void UIRanking::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("pos", pos);
    v.Field("minWidth", minWidth);
    v.Field("maxWidth", maxWidth);
    v.Field("closeWidth", closeWidth);
    v.Field("speed", speed);
    v.Field("cDefault", cDefault);
    v.Field("cSelect", cSelect);
    v.Field("cOff", cOff);
    v.Field("elements", elements);
    v.Field("rank", rank);
    v.Field("levels", levels);
    v.Field("_select", _select);
}

void UIRanking::Awake() {
    OvBehaviour::Awake();
    EditorGenerate();
    if (speed > 0.0f)
        engine::Scheduler::Instance().StartRepeating(this, MOVE_SELECT_TIMER, speed, speed, [this] { MoveSelect(); });
    else
        engine::Log::Error("[UIRANKING] speed " + std::to_string(speed) + " is not positive: the highlight stays");
}

std::vector<int> UIRanking::BarWidths(int count, int minWidth, int maxWidth) {
    std::vector<int> widths;
    if (count <= 0) return widths;
    const int step = (maxWidth - minWidth) / count;
    for (int k = 0; k < count; ++k) widths.push_back(minWidth + k * step);
    return widths;
}

void UIRanking::SetElements(const std::vector<std::string>& newElements) {
    elements = newElements;
    EditorGenerate();
}

void UIRanking::EditorGenerate() {
    if (rank) rank->SetActive(false);
    Clear();
    const int n = static_cast<int>(elements.size());
    if (rank && levels) {
        const std::vector<int> widths = BarWidths(n, minWidth, maxWidth);
        for (int k = 0; k < n; ++k) {
            engine::Node* copy = engine::Template::Clone(rank.Get(), levels.Get());
            auto* bar = copy->GetComponent<UIRankingRank>();
            if (!bar) continue;
            bar->uiRanking = this;
            copy->SetActive(true);
            bar->Init(widths[k], elements[n - 1 - k]);
        }
    }
    pos = n;
    _select = n;
    MoveSelect();
}

void UIRanking::EditorClear() {
    if (rank) rank->SetActive(true);
    Clear();
}

void UIRanking::Clear() {
    for (UIRankingRank* bar : GetRanks()) GetNode()->GetScene()->DestroyImmediate(bar->GetNode());
}

std::vector<UIRankingRank*> UIRanking::GetRanks() const {
    if (!levels) return {};
    std::vector<UIRankingRank*> ranks;
    for (const auto& child : levels->Children()) {
        if (!child->ActiveSelf()) continue;
        if (auto* bar = child->GetComponent<UIRankingRank>()) ranks.push_back(bar);
    }
    return ranks;
}

void UIRanking::MoveSelect() {
    if (pos >= _select || _select == 0) return;
    ScreenServices::LightImpact();
    --_select;
    const std::vector<UIRankingRank*> ranks = GetRanks();
    if (_select >= 0 && _select < static_cast<int>(ranks.size())) ranks[_select]->Selected();
    if (_select + 1 < static_cast<int>(ranks.size())) ranks[_select + 1]->Disabled();
}

void UIRanking::Open() {
    for (UIRankingRank* bar : GetRanks()) bar->Open();
}

void UIRanking::Close() {
    for (UIRankingRank* bar : GetRanks()) bar->Close(closeWidth);
}

}
