#pragma once
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A pressable area: delivers presses to its listeners when interactable and active.
class Button : public Component {
    ENGINE_COMPONENT(Button)
public:
    bool interactable = true;
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    void Visit(FieldVisitor& v) override;

    using Listener = std::function<void()>;
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    // Feedback (a click sound) given with every press that reaches a listener.
    void AddFeedback(Listener feedback) { feedback_.push_back(std::move(feedback)); }
    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // What a tap does: gives the feedback and runs every listener when the button is active,
    // interactable, not under a capture of the input elsewhere and has a listener. True when it did.
    bool Press();

private:
    std::vector<Listener> listeners_;
    std::vector<Listener> feedback_;
};

}
