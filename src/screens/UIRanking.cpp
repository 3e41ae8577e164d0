/*
 * Builds a column of bars from a list of names and moves a highlight up it one bar at a time.
 * EditorGenerate clears the old bars, clones new ones and puts both pos and _select one past the
 * last bar, so nothing is highlighted. Once pos is lowered, the repeating timer calls MoveSelect,
 * which steps _select down until it meets pos and scrolls the column along. Bars are found again
 * through GetRanks each time, in child order, so an index in that list is a position in the
 * column.
 */
#include "screens/UIRanking.h"

#include <algorithm>

#include <glm/vec2.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/time/Scheduler.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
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
    // The speed is the interval between steps, so a larger value makes the highlight climb more
    // slowly.
    if (speed > 0.0f)
        engine::Scheduler::Instance().StartRepeating(this, MOVE_SELECT_TIMER, speed, speed, [this] { MoveSelect(); });
    else
        engine::Log::Error("[UIRANKING] speed " + std::to_string(speed) + " is not positive: the highlight stays");
}

std::vector<int> UIRanking::BarWidths(int count, int minWidth, int maxWidth) {
    std::vector<int> widths;
    if (count <= 0) return widths;
    // The step is negative when minWidth is the larger: 400 and 100 over 5 bars give 400, 340,
    // 280, 220, 160. The last bar stops one step short of maxWidth.
    const int step = (maxWidth - minWidth) / count;
    for (int k = 0; k < count; ++k) widths.push_back(minWidth + k * step);
    return widths;
}

int UIRanking::FirstVisible(int index, int count, int visible) {
    // Also keeps the upper bound of the clamp from going below 0. With 10 bars and 4 visible,
    // index 5 gives 3 and index 9 gives 6.
    if (visible <= 0 || count <= visible) return 0;
    return std::clamp(index - visible / 2, 0, count - visible);
}

float UIRanking::Spacing() const {
    const auto* layout = levels ? levels->GetComponent<engine::LinearLayoutGroup>() : nullptr;
    return layout ? layout->spacing : 0.0f;
}

float UIRanking::Pitch() const {
    const auto* bar = rank ? rank->GetComponent<engine::RectTransform>() : nullptr;
    return bar ? bar->sizeDelta.y + Spacing() : 0.0f;
}

void UIRanking::ScrollToSelect(float duration) {
    auto* content = levels ? levels->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Node* parent = levels ? levels->Parent() : nullptr;
    const auto* window = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    const float pitch = Pitch();
    if (!content || !window || pitch <= 0.0f) return;
    const int count = static_cast<int>(GetRanks().size());
    // The last bar has no gap after it: 5 bars with a pitch of 50 and a spacing of 10 take 240.
    content->sizeDelta.y = std::max(0.0f, static_cast<float>(count) * pitch - Spacing());
    // The same gap is added back before dividing, so a window of 240 holds 5 such bars. The 0.01
    // keeps rounding from losing a whole bar.
    const int visible = static_cast<int>((window->Size().y + Spacing()) / pitch + 0.01f);
    // Before the first step _select equals the bar count, which is no valid index, so it is
    // limited to the last bar.
    const int shown = std::clamp(_select, 0, std::max(0, count - 1));
    const glm::vec2 target(content->AnchoredPosition().x,
                           static_cast<float>(FirstVisible(shown, count, visible)) * pitch);
    engine::tweens::Kill(content, false);
    if (duration <= 0.0f) content->SetAnchoredPosition(target);
    else engine::tweens::AnchorMoveTo(content, target, duration);
}

void UIRanking::SetElements(const std::vector<std::string>& newElements) {
    elements = newElements;
    EditorGenerate();
}

void UIRanking::EditorGenerate() {
    // GetRanks returns active children only, so switching the template off first keeps Clear from
    // destroying it if it sits under levels.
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
            // Names are laid out in reverse: with 3 elements the first bar gets elements[2] and
            // the last gets elements[0].
            bar->Init(widths[k], elements[n - 1 - k]);
        }
    }
    pos = n;
    _select = n;
    ScrollToSelect(0.0f);
    MoveSelect();
}

void UIRanking::EditorClear() {
    if (rank) rank->SetActive(true);
    Clear();
}

void UIRanking::Clear() {
    // Bars must go at once, because the rebuild that follows counts and indexes the bars it finds
    // under levels.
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
    // The bar just left turns off. On the first step there is none, since _select + 1 is then the
    // bar count.
    if (_select + 1 < static_cast<int>(ranks.size())) ranks[_select + 1]->Disabled();
    ScrollToSelect(SCROLL_DURATION);
}

void UIRanking::Open() {
    for (UIRankingRank* bar : GetRanks()) bar->Open();
}

void UIRanking::Close() {
    for (UIRankingRank* bar : GetRanks()) bar->Close(closeWidth);
}

}
