/*
 * Keeps callbacks tied to component hosts and skips those whose host is gone. Dead entries are
 * purged on Remove and Invoke, not at the moment of destruction.
 */
#include "framework/HostedEvent.h"

#include <algorithm>

#include "engine/scene/Component.h"

namespace Orvanta::Playframe {

void HostedEvent::Add(const engine::Component* host, std::function<void()> handler) {
    if (host) handlers_.push_back({const_cast<engine::Component*>(host), std::move(handler)});
}

void HostedEvent::Remove(const engine::Component* host) {
    std::erase_if(handlers_, [host](const Handler& h) { return !h.host || h.host.Get() == host; });
}

void HostedEvent::Invoke() {
    std::erase_if(handlers_, [](const Handler& h) { return !h.host; });
    // Handlers may add or remove handlers: run a snapshot.
    const std::vector<Handler> snapshot = handlers_;
    // The host is checked again because an earlier handler may have destroyed it; handlers added
    // meanwhile wait for the next Invoke.
    for (const Handler& h : snapshot)
        if (h.host) h.action();
}

size_t HostedEvent::Count() const {
    return std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return bool(h.host); });
}

}
