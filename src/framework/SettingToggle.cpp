/*
 * Turns a bool into what the player sees: Show stores the state, tints and swaps the image found
 * on the same node, then writes the translated word.
 */
#include "framework/SettingToggle.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/I18nManager.h"
#include "framework/SettingManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(SettingToggle)

void SettingToggle::Visit(engine::FieldVisitor& v) {
    v.Field("spriteOn", spriteOn);
    v.Field("spriteOff", spriteOff);
    v.Field("tState", tState);
    v.Field("_on", _on);
}

void SettingToggle::Show(bool on) {
    _on = on;
    if (auto* image = GetComponent<engine::Image>()) {
        image->color = on ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF;
        const engine::Asset& sprite = on ? spriteOn : spriteOff;
        // An unset sprite leaves the picture as it is, so that the tint and the word alone carry
        // the state.
        if (!sprite.Empty()) image->sprite = sprite;
    }
    if (tState) tState->SetText(I18nManager::Lookup(on ? KEY_ON : KEY_OFF));
}

}
