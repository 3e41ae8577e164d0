#include "engine/ui/CarouselItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CarouselItem)

namespace {
// A copy: a listener may change the list or destroy the item.
void Run(std::vector<CarouselItem::Listener> listeners) {
    for (const auto& listener : listeners) listener();
}
}

void CarouselItem::Visit(FieldVisitor& v) { v.Field("itemName", itemName); }

void CarouselItem::RemoveAllListeners() {
    focused_.clear();
    selected_.clear();
}

void CarouselItem::NotifyFocused() const { Run(focused_); }

void CarouselItem::NotifySelected() const { Run(selected_); }

}
