#include "framework/I18nResourcesManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/AResourcesManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(I18nResourcesManager)

namespace {
// Adds the string members of a JSON object that the table does not hold yet.
void FillMissing(I18nResourcesManager::Table& table, const nlohmann::json& data, const std::string& source) {
    if (!data.is_object()) {
        engine::Log::Error("[Playframe][I18N] " + source + " is not a JSON object of texts");
        return;
    }
    for (const auto& [key, text] : data.items()) {
        if (text.is_string()) table.emplace(key, text.get<std::string>());
        else engine::Log::Error("[Playframe][I18N] " + source + ": \"" + key + "\" is not a text");
    }
}
}

void I18nResourcesManager::Awake() { Load(); }

void I18nResourcesManager::Load() {
    using Kind = AResourcesManager::Kind;
    i18ns.clear();
    for (const auto& [lang, asset] : AResourcesManager::LoadDictionary(Kind::Text, FOLDER)) {
        Table& table = i18ns[lang];
        FillMissing(table, AResourcesManager::LoadJson(asset.path), asset.path);
        const std::string base = BASE_FOLDER + lang;
        if (AResourcesManager::Load(Kind::Text, base)) FillMissing(table, AResourcesManager::LoadJson(base), base);
    }
}

const I18nResourcesManager::Table* I18nResourcesManager::GetStrings(const std::string& lang) const {
    const auto it = i18ns.find(lang);
    return it == i18ns.end() ? nullptr : &it->second;
}

const std::string* I18nResourcesManager::FindString(const std::string& key, const std::string& lang) const {
    const Table* table = GetStrings(lang);
    if (!table) return nullptr;
    const auto it = table->find(key);
    return it == table->end() || it->second.empty() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& lang) const {
    if (const std::string* text = FindString(key, lang)) return *text;
    if (const Table* table = GetStrings(lang); table && !table->empty())
        engine::Log::Error("[OVManager.i18nManager] Couldn't find the " + lang + " translation for \"" + key + "\"");
    if (lang != FALLBACK)
        if (const std::string* text = FindString(key, FALLBACK)) return *text;
    return key;
}

engine::Asset I18nResourcesManager::GetSprite(const std::string& lang) const { return {FLAGS_FOLDER + lang}; }

}
