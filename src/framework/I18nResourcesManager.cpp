/*
 * Finds out which languages have a text item and serves their translations. Load gathers the
 * language codes alone; GetStrings builds a table on first request and keeps it in tables_, and
 * FindString and GetString both go through it. Because that cache is mutable, even const lookups
 * can read content and change the object.
 */
#include "framework/I18nResourcesManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "framework/AResourcesManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(I18nResourcesManager)

namespace {
// Adds the string members of a JSON item that the table does not hold yet. The item is read
// without caching: the table keeps its texts.
void FillMissing(I18nResourcesManager::Table& table, const std::string& path) {
    nlohmann::json data;
    if (!engine::ContentStore::ReadJson(path, data)) return;
    if (!data.is_object()) {
        engine::Log::Error("[Playframe][I18N] " + path + " is not a JSON object of texts");
        return;
    }
    for (auto& [key, text] : data.items()) {
        // emplace leaves an existing key as it is, so the item read first wins over a later one.
        // Moving the text is fine since data is a local copy.
        if (text.is_string()) table.emplace(key, std::move(text.get_ref<std::string&>()));
        else engine::Log::Error("[Playframe][I18N] " + path + ": \"" + key + "\" is not a text");
    }
}
}

void I18nResourcesManager::Awake() { Load(); }

void I18nResourcesManager::Load() {
    // Clearing the tables invalidates every table or text pointer handed out before.
    languages_.clear();
    tables_.clear();
    for (const auto& [lang, asset] : AResourcesManager::LoadDictionary(AResourcesManager::Kind::Text, FOLDER))
        languages_.push_back(lang);
}

const I18nResourcesManager::Table* I18nResourcesManager::GetStrings(const std::string& lang) const {
    // binary_search needs languages_ in ascending order, so anything that fills the list must keep
    // it sorted.
    if (!std::binary_search(languages_.begin(), languages_.end(), lang)) return nullptr;
    if (const auto it = tables_.find(lang); it != tables_.end()) return &it->second;
    // The entry is made before reading, so an item that fails to read leaves an empty table that
    // is not tried again. Map entries stay in place when others are added, so returned pointers
    // survive later loads.
    Table& table = tables_[lang];
    FillMissing(table, std::string(FOLDER) + "/" + lang);
    const std::string base = BASE_FOLDER + lang;
    if (AResourcesManager::Load(AResourcesManager::Kind::Text, base)) FillMissing(table, base);
    return &table;
}

const std::string* I18nResourcesManager::FindString(const std::string& key, const std::string& lang) const {
    const Table* table = GetStrings(lang);
    if (!table) return nullptr;
    const auto it = table->find(key);
    // An empty text counts as missing, which lets GetString go on to English.
    return it == table->end() || it->second.empty() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& lang) const {
    if (const std::string* text = FindString(key, lang)) return *text;
    if (const Table* table = GetStrings(lang); table && !table->empty())
        engine::Log::Error("[OVManager.i18nManager] Couldn't find the " + lang + " translation for \"" + key + "\"");
    // For English itself the second search would only repeat the first.
    if (lang != FALLBACK)
        if (const std::string* text = FindString(key, FALLBACK)) return *text;
    return key;
}

engine::Asset I18nResourcesManager::GetSprite(const std::string& lang) const { return {FLAGS_FOLDER + lang}; }

}
