/*
 * Gives each Object a slot in a shared table for its lifetime, so an ObjectId can be tested
 * against that table without touching memory that may already be freed.
 */
#include "engine/scene/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is never used
    return slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (free.empty()) {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    } else {
        index = free.back();
        free.pop_back();
    }
    slots[index].object = this;
    id_ = {index, slots[index].generation};
}

Object::~Object() {
    Slot& slot = Slots()[id_.index];
    slot.object = nullptr;
    // Moving the generation on cuts off old handles: after id {5, 1} dies, slot 5 holds generation
    // 2 and the old id no longer matches.
    ++slot.generation;
    // Generation 0 marks a null id, so a wrapped counter goes to 1.
    if (slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
    if (id.IsNull()) return nullptr;
    auto& slots = Slots();
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}
