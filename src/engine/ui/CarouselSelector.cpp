/*
 * Moves a list of nodes past a front position by animating one number, the shown position in
 * items. Step sets the index and target and starts a tween whose setter calls Arrange; SnapTo does
 * the same without a tween. Arrange takes each item's offset from the shown position, turns it
 * into a place on the ring or row, and hides items too far away. The index changes at once, so
 * focus listeners run while the items are still moving.
 */
#include "engine/ui/CarouselSelector.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/mat4x4.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/CarouselItem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CarouselSelector)

void CarouselSelector::Visit(FieldVisitor& v) {
    v.Field("itemsRoot", itemsRoot);
    v.Field("layout", layout);
    v.Field("radius", radius);
    v.Field("angleStep", angleStep);
    v.Field("shownNeighbours", shownNeighbours);
    v.Field("spacing", spacing);
    v.Field("moveDuration", moveDuration);
    v.Field("ease", ease);
    v.Field("loop", loop);
    v.Field("currentIndex", index_);
}

void CarouselSelector::RefreshItems() {
    const Node* root = itemsRoot ? itemsRoot.Get() : GetNode();
    std::vector<Node*> nodes;
    for (const auto& child : root->Children()) nodes.push_back(child.get());
    RefreshItems(nodes);
}

void CarouselSelector::RefreshItems(const std::vector<Node*>& nodes) {
    items_.assign(nodes.begin(), nodes.end());
    // Keeps the current index, which may come from saved data, if it still fits the new list; an
    // empty list gives 0. Focus listeners are not told.
    SnapTo(std::clamp(index_, 0, std::max(0, Count() - 1)));
}

void CarouselSelector::Reset() {
    SnapTo(0);
    NotifyFocused();
}

void CarouselSelector::JumpTo(int index) {
    const int count = Count();
    if (count == 0) return;
    // With 5 items and loop on, index -1 becomes 4 and 12 becomes 2. The second remainder is
    // needed because % keeps the sign of a negative index.
    SnapTo(loop ? ((index % count) + count) % count : std::clamp(index, 0, count - 1));
    NotifyFocused();
}

void CarouselSelector::Next() { Step(1); }

void CarouselSelector::Previous() { Step(-1); }

void CarouselSelector::Select() {
    Node* node = CurrentItem();
    if (!node) return;
    // A copy, so a listener may add others while the loop runs.
    const std::vector<ItemListener> listeners = selected_;
    for (const auto& listener : listeners) listener(node);
    if (const auto* item = node->GetComponent<CarouselItem>()) item->NotifySelected();
}

Node* CarouselSelector::CurrentItem() const { return Item(index_); }

Node* CarouselSelector::Item(int index) const { return index >= 0 && index < Count() ? items_[index].Get() : nullptr; }

bool CarouselSelector::IsMoving() const { return move_ && move_->IsActive(); }

void CarouselSelector::Step(int direction) {
    const int count = Count();
    const int next = index_ + direction;
    if (count == 0 || (!loop && (next < 0 || next >= count))) return;
    index_ = (next % count + count) % count;
    // Round a looping ring the items keep turning the same way; elsewhere they slide to the index.
    targetPosition_ = layout == Layout::Ring && loop ? targetPosition_ + static_cast<float>(direction)
                                                     : static_cast<float>(index_);
    // Stopped without completing, so position_ stays where the items are now and the new tween
    // starts there.
    if (move_) move_->Kill();
    if (moveDuration <= 0.0f) {
        position_ = targetPosition_;
        Arrange();
    } else {
        // The setter holds a Ref rather than a bare pointer, so it can tell when the component is
        // gone and do nothing.
        Ref<CarouselSelector> self(this);
        move_ = tweens::Float(position_, targetPosition_, moveDuration, [self](float position) {
            if (!self) return;
            self->position_ = position;
            self->Arrange();
        });
        move_->SetEase(ease).SetTarget(this);
    }
    NotifyFocused();
}

void CarouselSelector::SnapTo(int index) {
    if (move_) move_->Kill();
    index_ = index;
    // Also brings a target that has run past the item count back into the range of the list.
    position_ = targetPosition_ = static_cast<float>(index);
    Arrange();
}

void CarouselSelector::Arrange() {
    const glm::mat4 world = GetNode()->WorldMatrix();
    for (size_t i = 0; i < items_.size(); ++i) {
        Node* item = items_[i].Get();
        if (!item) continue;
        const float offset = OffsetOf(i);
        // Places are local to this node; w is 1 so that its translation applies too.
        item->SetPosition(glm::vec3(world * glm::vec4(PlaceOf(offset), 1.0f)));
        // The small margin keeps an item at the limit from being hidden by rounding in a
        // fractional position. A negative setting leaves active states untouched.
        if (shownNeighbours >= 0) item->SetActive(std::abs(offset) <= static_cast<float>(shownNeighbours) + 1e-3f);
    }
}

float CarouselSelector::OffsetOf(size_t i) const {
    const float offset = static_cast<float>(i) - position_;
    if (!loop || Count() == 0) return offset;
    const float count = static_cast<float>(Count());
    // Subtracting whole turns picks the nearer way round: with 5 items and position 0, item 4 has
    // offset 4, which becomes -1.
    return offset - count * std::round(offset / count);
}

glm::vec3 CarouselSelector::PlaceOf(float offset) const {
    if (layout == Layout::Row) return {offset * spacing, 0.0f, 0.0f};
    const float angle = angleStep != 0.0f ? glm::radians(angleStep) * offset
                                          : glm::two_pi<float>() * offset / static_cast<float>(std::max(1, Count()));
    // Offset 0 falls on this node's origin. With radius 3 and 4 items spread evenly, offset 1 is a
    // quarter turn at (3, 0, 3) and offset 2 is opposite at (0, 0, 6).
    return {radius * std::sin(angle), 0.0f, radius * (1.0f - std::cos(angle))};
}

void CarouselSelector::NotifyFocused() const {
    Node* node = CurrentItem();
    // An empty list or a destroyed item gives no node, and then no listener is called.
    if (!node) return;
    const std::vector<ItemListener> listeners = focused_;
    for (const auto& listener : listeners) listener(node);
    if (const auto* item = node->GetComponent<CarouselItem>()) item->NotifyFocused();
}

}
