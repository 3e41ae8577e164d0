#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "framework/BaseManager.h"
#include "framework/HostedEvent.h"

namespace Orvanta::Playframe {

class I18nElement;
class I18nResourcesManager;

// The current language and the translation lookup.
class I18nManager : public BaseManager {
    ENGINE_COMPONENT(I18nManager)
public:
    engine::Ref<I18nResourcesManager> i18NResourcesManager;
    HostedEvent onChange;  // raised after the language is cycled

    // GetString through the running framework root; the key itself when there is none.
    static std::string Lookup(const std::string& key);
    // Lookup with the first `placeholder` of the text replaced by `value`.
    static std::string Lookup(const std::string& key, const std::string& placeholder, const std::string& value);
    // The key's text in the current language, else in English, else the key itself.
    std::string GetString(const std::string& key) const;
    // The current language's own text for the key, with no fallback.
    std::optional<std::string> FindString(const std::string& key) const;
    // The stored language when there is a table for it, else "EN".
    std::string GetLanguage() const;
    void SetLanguage(const std::string& lang) const;
    void NextLanguages();
    engine::Asset GetCurrentStrite() const;
    size_t LanguageCount() const;
    void AddElement(I18nElement* element);
    void DelElement(I18nElement* element);
    void InitLanguage() const;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;

private:
    std::string StoredLanguage() const;

    std::vector<engine::Ref<I18nElement>> _elements;
};

}
