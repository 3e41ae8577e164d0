/*
 * Saves the button's settings and turns a press into calls to its feedback and then its listeners,
 * provided that the button can take the press.
 */
#include "engine/ui/Button.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button)

void Button::Visit(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Field("disabledTint", disabledTint);
}

bool Button::Press() {
    // Without listeners the press is refused before any feedback is given, and the caller gets
    // false.
    if (!interactable || !IsActiveAndEnabled() || !Input::Reaches(*this) || listeners_.empty()) return false;
    // Copies: listeners may add or remove listeners, or destroy this button.
    const std::vector<Listener> feedback = feedback_;
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& give : feedback) give();
    for (const Listener& listener : listeners) listener();
    return true;
}

}
