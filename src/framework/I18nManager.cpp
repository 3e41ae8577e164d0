/*
 * Connects the saved language choice with the translation tables. The language code lives in the
 * data manager and the texts in the resources manager, so lookups read the code afresh and pass it
 * on, and nothing is cached here. Labels register themselves in _elements, and cycling the
 * language saves the new code first, then refreshes them.
 */
#include "framework/I18nManager.h"

#include <algorithm>

#include "engine/serial/FieldVisitor.h"
#include "framework/I18nElement.h"
#include "framework/I18nResourcesManager.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/SystemLanguage.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(I18nManager)

void I18nManager::Visit(engine::FieldVisitor& v) {
    BaseManager::Visit(v);
    v.Field("i18NResourcesManager", i18NResourcesManager);
    v.Field("_elements", _elements);
}

void I18nManager::Awake() {
    OVManager* root = RegistrationRoot();
    if (!root) return;
    root->i18nManager = this;
    InitLanguage();
}

void I18nManager::InitLanguage() const {
    const OVManager* root = ovManager();
    // A language that is already saved is left alone, so the system language counts just for a
    // player without one.
    if (!root || !root->dataManager || root->dataManager->HasLanguage()) return;
    root->dataManager->SetLanguage(SystemLanguage::CurrentCode());
}

std::string I18nManager::StoredLanguage() const {
    const OVManager* root = ovManager();
    return root && root->dataManager ? root->dataManager->GetLanguage() : "EN";
}

std::string I18nManager::Lookup(const std::string& key) {
    const OVManager* root = OVManager::instance();
    return root && root->i18nManager ? root->i18nManager->GetString(key) : key;
}

std::string I18nManager::Lookup(const std::string& key, const std::string& placeholder, const std::string& value) {
    std::string text = Lookup(key);
    // One occurrence is replaced, the first: with placeholder "{0}" and value "7", "{0} of {0}"
    // becomes "7 of {0}". A text without the placeholder comes back unchanged.
    if (const size_t at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

std::string I18nManager::GetString(const std::string& key) const {
    if (!i18NResourcesManager) return key;
    // The stored code is passed unchecked because the resources manager falls back to English by
    // itself.
    return i18NResourcesManager->GetString(key, StoredLanguage());
}

std::optional<std::string> I18nManager::FindString(const std::string& key) const {
    if (!i18NResourcesManager) return std::nullopt;
    const std::string* text = i18NResourcesManager->FindString(key, GetLanguage());
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::string I18nManager::GetLanguage() const {
    const std::string stored = StoredLanguage();
    return i18NResourcesManager && i18NResourcesManager->GetStrings(stored) ? stored : "EN";
}

void I18nManager::SetLanguage(const std::string& lang) const {
    if (const OVManager* root = ovManager(); root && root->dataManager) root->dataManager->SetLanguage(lang);
}

size_t I18nManager::LanguageCount() const {
    return i18NResourcesManager ? i18NResourcesManager->Languages().size() : 0;
}

void I18nManager::NextLanguages() {
    if (!i18NResourcesManager || i18NResourcesManager->Languages().empty()) return;
    const auto& languages = i18NResourcesManager->Languages();
    auto it = std::find(languages.begin(), languages.end(), GetLanguage());
    // Steps to the next code and wraps at the end: with EN and FR, EN leads to FR and FR back to
    // EN. A current code that is not in the list leads to the first one.
    if (it != languages.end()) ++it;
    if (it == languages.end()) it = languages.begin();
    SetLanguage(*it);
    std::erase_if(_elements, [](const engine::Ref<I18nElement>& e) { return !e; });
    // The loop runs over a copy, so an element that joins or leaves the list during an update
    // cannot invalidate the iteration.
    const auto elements = _elements;
    for (const auto& element : elements)
        if (element) element->UpdateText();
    // Raised last, so listeners find the new language saved and the registered labels already
    // updated.
    onChange.Invoke();
}

engine::Asset I18nManager::GetCurrentStrite() const {
    if (!i18NResourcesManager) return {};
    return i18NResourcesManager->GetSprite(GetLanguage());
}

void I18nManager::AddElement(I18nElement* element) {
    if (element && std::find(_elements.begin(), _elements.end(), element) == _elements.end())
        _elements.push_back(element);
}

void I18nManager::DelElement(I18nElement* element) {
    // References to elements that are gone are dropped in the same pass.
    std::erase_if(_elements, [element](const engine::Ref<I18nElement>& e) { return !e || e.Get() == element; });
}

}
