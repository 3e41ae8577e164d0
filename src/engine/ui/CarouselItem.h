#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// One item of a carousel selector: told when it comes to the front and when it is selected.
class CarouselItem : public Component {
    ENGINE_COMPONENT(CarouselItem)
public:
    using Listener = std::function<void()>;

    std::string itemName;

    void Visit(FieldVisitor& v) override;

    void AddFocusedListener(Listener listener) { focused_.push_back(std::move(listener)); }
    void AddSelectedListener(Listener listener) { selected_.push_back(std::move(listener)); }
    void RemoveAllListeners();
    void NotifyFocused() const;
    void NotifySelected() const;

private:
    std::vector<Listener> focused_;
    std::vector<Listener> selected_;
};

}
