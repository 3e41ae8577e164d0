#pragma once
#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

class Component;
class FrameLoop;
class Scene;

// What the keyboard can do: answer with the first or second answer, go back, or press the main button.
enum class Key { Answer1, Answer2, Back, Main };

// Input events from the window or the driver, queued and handled once per frame in the input phase.
// Presses go to the interface's hit testing; keys go to the handlers screens register.
class Input {
public:
    using KeyHandler = std::function<void()>;

    static void PushPress(const glm::vec2& screenPoint);
    static void PushKey(Key key);
    // "1", "Left" -> Answer1; "2", "Right" -> Answer2; "Escape" -> Back; "Return", "Enter" -> Main.
    static std::optional<Key> KeyFromName(const std::string& keyName);

    // Puts the owner's handler for the key on top. The top-most handler whose owner is active and
    // enabled takes the key; a handler without owner is always active. A destroyed owner's handlers go.
    static void SetKeyHandler(Key key, const Component* owner, KeyHandler handler);
    static void RemoveKeyHandlers(const Component* owner);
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
    // Drops queued events, every handler and the capture.
    static void Clear();
};

}
