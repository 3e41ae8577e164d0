#pragma once
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

// Browses a list of nodes one at a time. The items stand on a ring (the front item at this node's
// position, the others around a circle behind it) or in a row along this node's x axis, and glide
// to their places when the front item changes. Focus events fire as soon as the front item changes.
// Items beyond the shown neighbours are deactivated, so only the front item and those beside it
// are seen.
class CarouselSelector : public Component {
    ENGINE_COMPONENT(CarouselSelector)
public:
    enum class Layout { Ring = 0, Row = 1 };
    using ItemListener = std::function<void(Node*)>;

    Ref<Node> itemsRoot;  // whose children are the items; this node when unset
    Layout layout = Layout::Ring;
    float radius = 3.0f;    // ring
    float angleStep = 0.0f; // ring: degrees from one item to the next; 0 spreads them over the whole ring
    int shownNeighbours = -1;  // items farther than this from the front one are hidden; -1 shows all
    float spacing = 2.0f;   // row
    float moveDuration = 0.4f;
    Ease ease = Ease::OutQuad;
    bool loop = false;      // past the last item comes the first; otherwise the ends stop

    void Visit(FieldVisitor& v) override;

    // Takes the children of the items root, or the given nodes, as the items.
    void RefreshItems();
    void RefreshItems(const std::vector<Node*>& nodes);
    // Back to the first item at once.
    void Reset();
    void JumpTo(int index);
    void Next();
    void Previous();
    // Tells the front item and the selection listeners that the front item is chosen.
    void Select();

    int CurrentIndex() const { return index_; }
    int Count() const { return static_cast<int>(items_.size()); }
    Node* CurrentItem() const;
    Node* Item(int index) const;
    bool IsMoving() const;

    void AddItemFocusedListener(ItemListener listener) { focused_.push_back(std::move(listener)); }
    void AddItemSelectedListener(ItemListener listener) { selected_.push_back(std::move(listener)); }

private:
    void Step(int direction);
    void SnapTo(int index);
    void Arrange();
    // Where item i stands from the front, in items: fractional while moving, the shorter way round
    // on a looping ring.
    float OffsetOf(size_t i) const;
    glm::vec3 PlaceOf(float offset) const;
    void NotifyFocused() const;

    std::vector<Ref<Node>> items_;
    int index_ = 0;
    float position_ = 0.0f;        // shown position in items, fractional while moving
    float targetPosition_ = 0.0f;  // beyond the item count when a ring loops round
    TweenPtr move_;
    std::vector<ItemListener> focused_;
    std::vector<ItemListener> selected_;
};

}
