#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Component;
}

namespace Orvanta::Playframe {

// A notification whose handlers belong to components: a handler is dropped once its host is destroyed.
class HostedEvent {
public:
    void Add(const engine::Component* host, std::function<void()> handler);
    void Remove(const engine::Component* host);
    void Invoke();
    size_t Count() const;

private:
    struct Handler {
        engine::Ref<engine::Component> host;
        std::function<void()> action;
    };
    std::vector<Handler> handlers_;
};

}
