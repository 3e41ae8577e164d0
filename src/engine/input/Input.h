#pragma once
#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

class Component;
class FrameLoop;
class Scene;

// What the keyboard and gamepads can do. Each screen gives the keys its own meaning: the answers
// (or left and right), back, the main button, three more actions and the menu.
enum class Key { Answer1, Answer2, Back, Main, Action1, Action2, Action3, Menu };

// What the player used last: the hints for keys show only after a key or gamepad button.
enum class InputDevice { Pointer, Keyboard, Gamepad };

// Input events from the window or the driver, queued and handled once per frame in the input phase.
// Presses go to the interface's hit testing; keys go to the handlers screens register.
class Input {
public:
    using KeyHandler = std::function<void()>;

    static void PushPress(const glm::vec2& screenPoint);
    static void PushKey(Key key, InputDevice device = InputDevice::Keyboard);
    // A key by the name of a keyboard key ("1", "Left", "Escape", "Return", "Q"...) or of its role
    // ("Answer1", "Main", "Action2"...).
    static std::optional<Key> KeyFromName(const std::string& keyName);
    // A gamepad button by name ("A", "B", "X", "Y", "RB", "Start", "Left", "Right").
    static std::optional<Key> KeyFromButtonName(const std::string& buttonName);
    // What is printed on the key or button that sends `key` on that device; "" for the pointer.
    static std::string KeyLabel(Key key, InputDevice device);
    // The device of the last event pushed; the pointer until a key or button comes.
    static InputDevice LastDevice();

    // Puts the owner's handler for the key on top. The top-most handler whose owner is active and
    // enabled takes the key; a handler without owner is always active. A destroyed owner's handlers go.
    static void SetKeyHandler(Key key, const Component* owner, KeyHandler handler);
    static void RemoveKeyHandlers(const Component* owner);
    // Gives the owner every key, doing nothing: while it is up, keys it does not use reach no
    // screen below. Its own handlers are set after this.
    static void TakeAllKeys(const Component* owner);
    // Runs the handler for the key now; false when none is active.
    static bool HandleKey(Key key);

    // While the owner is active and enabled, input reaches only what lies below its node: keys go
    // to handlers owned there, and buttons elsewhere take no press. A later capture replaces it.
    static void Capture(const Component* owner);
    static void Release(const Component* owner);
    // Whether input may reach the component now.
    static bool Reaches(const Component& component);

    // The layout pass, then every event queued so far, in order.
    static void Process(const Scene& scene);
    // Adds Process to the loop's input phase.
    static void Install(FrameLoop& loop);
    static size_t PendingCount();
    // Drops queued events, every handler and the capture; the last device is the pointer again.
    static void Clear();
};

}
