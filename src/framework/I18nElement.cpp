/*
 * Keeps a label's text in the current language: Awake settles the key, translates once and joins
 * the manager's list, through which NextLanguages calls UpdateText again until the element is
 * destroyed.
 */
#include "framework/I18nElement.h"

#include "engine/core/Log.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Text.h"
#include "framework/I18nManager.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(I18nElement)

namespace {
I18nManager* Translations() {
    OVManager* root = OVManager::instance();
    return root ? root->i18nManager.Get() : nullptr;
}
}

void I18nElement::Visit(engine::FieldVisitor& v) {
    BaseManager::Visit(v);
    v.Field("_key", _key);
    v.Field("usingTMPro", usingTMPro);
    v.Field("_text", _text);
}

void I18nElement::Awake() {
    _text = GetComponent<engine::Text>();
    if (!_text) {
        engine::Log::Error("Text component not found for translation");
        return;
    }
    // A key that was set wins over the label's text. The text must be taken before UpdateText,
    // which overwrites it with the translation.
    if (_key.empty()) _key = _text->GetText();
    UpdateText();
    if (I18nManager* manager = Translations()) manager->AddElement(this);
}

void I18nElement::UpdateText() {
    if (!_text) return;
    if (const I18nManager* manager = Translations()) _text->SetText(manager->GetString(_key));
}

void I18nElement::OnDestroyNotQuitting() {
    if (I18nManager* manager = Translations()) manager->DelElement(this);
}

}
