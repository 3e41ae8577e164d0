/*
 * Queues presses and key events as they arrive and hands them out once per Process call, after a
 * layout pass, so that presses meet current positions. Presses go to UiSystem, keys to the newest
 * matching handler that is active. Queue, handlers, captor and last device are statics shared by
 * all the methods here, without a lock. Owners are held as Ref and tested on use, so a destroyed
 * owner need not unregister first.
 */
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
// The point counts only for a press and the key only for a key event; PushPress fills in Key::Main
// as a mere placeholder.
struct Event {
    bool isPress;
    glm::vec2 point;
    Key key;
};

// The owned flag tells a handler set without an owner from one whose owner was destroyed, since
// the Ref is empty in both cases.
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


InputDevice& Device() {
    static InputDevice device = InputDevice::Pointer;
    return device;
}

struct KeyName {
    Key key;
    const char* role;
    const char* keyboard;  // printed on the keyboard key
    const char* gamepad;   // printed on the gamepad button
};

// TakeAllKeys walks this table as well, so a key without a row here would have no label and would
// slip through to the screens below.
constexpr KeyName kKeyNames[] = {
    {Key::Answer1, "Answer1", "\u2190", "\u2190"}, {Key::Answer2, "Answer2", "\u2192", "\u2192"},
    {Key::Back, "Back", "Esc", "B"},                 {Key::Main, "Main", "Enter", "A"},
    {Key::Action1, "Action1", "Q", "X"},             {Key::Action2, "Action2", "W", "Y"},
    {Key::Action3, "Action3", "E", "RB"},            {Key::Menu, "Menu", "M", "Start"},
};

bool IsGone(const Registration& r) { return r.owned && !r.owner; }
// A handler without owner lies below no node, so it pauses for as long as an active captor exists.
bool IsActive(const Registration& r) {
    if (!r.owned) return !Captor() || !Captor()->IsActiveAndEnabled();
    return r.owner && r.owner->IsActiveAndEnabled() && Input::Reaches(*r.owner);
}
}

// The device changes at the push, not when the event is handled, so LastDevice can be ahead of
// what screens have seen.
void Input::PushPress(const glm::vec2& screenPoint) {
    Device() = InputDevice::Pointer;
    Queue().push_back({true, screenPoint, Key::Main});
}

void Input::PushKey(Key key, InputDevice device) {
    Device() = device;
    Queue().push_back({false, {}, key});
}

// Keyboard names are tried before roles, and case counts: "Q" gives Action1, "q" gives nothing.
std::optional<Key> Input::KeyFromName(const std::string& keyName) {
    if (keyName == "1" || keyName == "Left") return Key::Answer1;
    if (keyName == "2" || keyName == "Right") return Key::Answer2;
    if (keyName == "Escape" || keyName == "Backspace") return Key::Back;
    if (keyName == "Return" || keyName == "Enter" || keyName == "Keypad Enter" || keyName == "Space") return Key::Main;
    if (keyName == "Q" || keyName == "3") return Key::Action1;
    if (keyName == "W" || keyName == "4") return Key::Action2;
    if (keyName == "E" || keyName == "5") return Key::Action3;
    if (keyName == "M" || keyName == "Tab") return Key::Menu;
    for (const KeyName& name : kKeyNames)
        if (keyName == name.role) return name.key;
    return std::nullopt;
}

std::optional<Key> Input::KeyFromButtonName(const std::string& buttonName) {
    // The table holds arrow characters for these two, so their names are matched by hand.
    if (buttonName == "Left") return Key::Answer1;
    if (buttonName == "Right") return Key::Answer2;
    for (const KeyName& name : kKeyNames)
        if (buttonName == name.gamepad) return name.key;
    return std::nullopt;
}

std::string Input::KeyLabel(Key key, InputDevice device) {
    if (device == InputDevice::Pointer) return "";
    for (const KeyName& name : kKeyNames)
        if (name.key == key) return device == InputDevice::Gamepad ? name.gamepad : name.keyboard;
    return "";
}

InputDevice Input::LastDevice() { return Device(); }

void Input::SetKeyHandler(Key key, const Component* owner, KeyHandler handler) {
    auto& handlers = Handlers();
    // Removing the old entry and appending the new one moves the handler to the top, because
    // HandleKey searches from the back.
    std::erase_if(handlers, [&](const Registration& r) {
        return IsGone(r) || (r.key == key && r.owned == (owner != nullptr) && r.owner.Get() == owner);
    });
    handlers.push_back({key, owner != nullptr, Ref<Component>(const_cast<Component*>(owner)), std::move(handler)});
}

// With a null owner only the entries of destroyed owners go; handlers set without an owner stay.
void Input::RemoveKeyHandlers(const Component* owner) {
    std::erase_if(Handlers(), [&](const Registration& r) { return IsGone(r) || (r.owned && r.owner.Get() == owner); });
}

// SetKeyHandler replaces by key and owner, so calling this after the owner's real handlers would
// overwrite them with empty ones.
void Input::TakeAllKeys(const Component* owner) {
    for (const KeyName& name : kKeyNames) SetKeyHandler(name.key, owner, [] {});
}

bool Input::HandleKey(Key key) {
    auto& handlers = Handlers();
    std::erase_if(handlers, IsGone);
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (it->key != key || !IsActive(*it)) continue;
        const KeyHandler handler = it->handler;  // the handler may change the registrations
        handler();
        // An empty handler from TakeAllKeys also ends the search here, which is how it blocks the
        // screens below.
        return true;
    }
    return false;
}

void Input::Capture(const Component* owner) { Captor() = Ref<Component>(const_cast<Component*>(owner)); }

void Input::Release(const Component* owner) {
    // Only the current captor can let go, so a screen that closes late does not undo a newer
    // capture.
    if (Captor().Get() == owner) Captor() = Ref<Component>();
}

// Climbs from the component to the root looking for the captor's node, which itself counts as
// reached. A disabled captor holds nothing back, even without Release.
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
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before handlers
    // push new events.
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
    Device() = InputDevice::Pointer;
}

}
