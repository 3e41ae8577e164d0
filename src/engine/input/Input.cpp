#include "engine/input/Input.h"

#include <algorithm>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
struct Event {
    bool isPress;
    glm::vec2 point;
    Key key;
};

struct Registration {
    Key key;
    bool owned;
    Ref<Component> owner;
    Input::KeyHandler handler;
};

std::vector<Event>& Queue() {
    static std::vector<Event> queue;
    return queue;
}

std::vector<Registration>& Handlers() {
    static std::vector<Registration> handlers;
    return handlers;
}

Ref<Component>& Captor() {
    static Ref<Component> captor;
    return captor;
}

bool IsGone(const Registration& r) { return r.owned && !r.owner; }
bool IsActive(const Registration& r) {
    if (!r.owned) return !Captor() || !Captor()->IsActiveAndEnabled();
    return r.owner && r.owner->IsActiveAndEnabled() && Input::Reaches(*r.owner);
}
}

void Input::PushPress(const glm::vec2& screenPoint) { Queue().push_back({true, screenPoint, Key::Main}); }

void Input::PushKey(Key key) { Queue().push_back({false, {}, key}); }

std::optional<Key> Input::KeyFromName(const std::string& keyName) {
    if (keyName == "1" || keyName == "Left") return Key::Answer1;
    if (keyName == "2" || keyName == "Right") return Key::Answer2;
    if (keyName == "Escape") return Key::Back;
    if (keyName == "Return" || keyName == "Enter" || keyName == "Keypad Enter") return Key::Main;
    return std::nullopt;
}

void Input::SetKeyHandler(Key key, const Component* owner, KeyHandler handler) {
    auto& handlers = Handlers();
    std::erase_if(handlers, [&](const Registration& r) {
        return IsGone(r) || (r.key == key && r.owned == (owner != nullptr) && r.owner.Get() == owner);
    });
    handlers.push_back({key, owner != nullptr, Ref<Component>(const_cast<Component*>(owner)), std::move(handler)});
}

void Input::RemoveKeyHandlers(const Component* owner) {
    std::erase_if(Handlers(), [&](const Registration& r) { return IsGone(r) || (r.owned && r.owner.Get() == owner); });
}

bool Input::HandleKey(Key key) {
    auto& handlers = Handlers();
    std::erase_if(handlers, IsGone);
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (it->key != key || !IsActive(*it)) continue;
        const KeyHandler handler = it->handler;  // the handler may change the registrations
        handler();
        return true;
    }
    return false;
}

void Input::Capture(const Component* owner) { Captor() = Ref<Component>(const_cast<Component*>(owner)); }

void Input::Release(const Component* owner) {
    if (Captor().Get() == owner) Captor() = Ref<Component>();
}

bool Input::Reaches(const Component& component) {
    const Component* captor = Captor().Get();
    if (!captor || !captor->IsActiveAndEnabled()) return true;
    const Node* below = captor->GetNode();
    for (const Node* node = component.GetNode(); node; node = node->Parent())
        if (node == below) return true;
    return false;
}

void Input::Process(const Scene& scene) {
    UiSystem::LayoutPass(scene);
    // Events pushed while handling these wait for the next frame.
    const std::vector<Event> events = std::move(Queue());
    Queue().clear();
    for (const Event& event : events) {
        if (event.isPress) UiSystem::PressAt(scene, event.point);
        else HandleKey(event.key);
    }
}

void Input::Install(FrameLoop& loop) {
    loop.AddSystem(FrameLoop::Phase::Input, [&loop] { Process(loop.GetScene()); });
}

size_t Input::PendingCount() { return Queue().size(); }

void Input::Clear() {
    Queue().clear();
    Handlers().clear();
    Captor() = Ref<Component>();
}

}
