/*
 * Keeps a key label in step with the device last used. Refresh runs on enabling and again at every
 * update, so a change of device or key name needs no event.
 */
#include "engine/ui/KeyHint.h"

#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(KeyHint)

void KeyHint::Visit(FieldVisitor& v) {
    v.Field("key", key);
    v.Field("label", label);
}

void KeyHint::OnEnable() { Refresh(); }

void KeyHint::Update() { Refresh(); }

void KeyHint::Refresh() {
    const std::optional<Key> action = Input::KeyFromName(key);
    const InputDevice device = Input::LastDevice();
    shown_ = action && device != InputDevice::Pointer;
    if (auto* pill = GetComponent<Image>()) pill->SetEnabled(shown_);
    if (!label) return;
    label->SetEnabled(shown_);
    // Reading action is valid here because shown_ is true only when it holds a key.
    if (shown_) label->SetText(Input::KeyLabel(*action, device));
}

}
