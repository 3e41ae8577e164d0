/*
 * Puts typed access on top of the current preferences store. Each read and write of a single value
 * first turns the logical key into its stored name through GetKey, and booleans, objects and
 * arrays are built on the int and string calls. Setters do not call Save themselves; ForceSave
 * does.
 */
#include "framework/ADataManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace Orvanta::Playframe {

namespace {
engine::PrefsStore& Store() { return engine::PrefsStore::Current(); }

// Parsing runs with exceptions off, so broken text comes back as a discarded value. Valid JSON of
// the other shape is refused too, such as {} where an array is wanted. The stored text is left as
// it was.
nlohmann::json ParseStored(const std::string& key, const std::string& defaultText, bool wantArray) {
    const std::string text = ADataManager::GetString(key, defaultText);
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    const bool rightShape = wantArray ? value.is_array() : value.is_object();
    if (!value.is_discarded() && rightShape) return value;
    engine::Log::Error("[Playframe][DATA] " + ADataManager::GetKey(key) + " does not hold a JSON " +
                       (wantArray ? "array" : "object") + ", using its default");
    value = nlohmann::json::parse(defaultText, nullptr, false);
    // Reached when the default does not parse either. The default must have the wanted shape
    // itself, as only its parsing is checked.
    if (value.is_discarded()) return wantArray ? nlohmann::json::array() : nlohmann::json::object();
    return value;
}
}

// Changing the prefix or version makes earlier values unreachable without deleting them: at
// version 2, "COINS" is looked up as "COINS2".
std::string ADataManager::GetKey(const std::string& key) { return _prefix + key + std::to_string(_version); }

bool ADataManager::HasKey(const std::string& key) { return Store().HasKey(GetKey(key)); }

void ADataManager::DeleteKey(const std::string& key) { Store().DeleteKey(GetKey(key)); }

void ADataManager::DeleteAll(bool forceDeletion) {
    // Clears the whole store, keys of other prefixes and versions included, and does nothing
    // unless forced.
    if (forceDeletion) Store().DeleteAll();
}

void ADataManager::ForceSave() { Store().Save(); }

int ADataManager::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(GetKey(key), defaultValue); }

void ADataManager::SetInt(const std::string& key, int value) { Store().SetInt(GetKey(key), value); }

bool ADataManager::GetBool(const std::string& key, bool defaultValue) {
    // Only a stored 1 reads as true; a 2 reads as false.
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void ADataManager::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(GetKey(key), defaultValue);
}

void ADataManager::SetFloat(const std::string& key, float value) { Store().SetFloat(GetKey(key), value); }

std::string ADataManager::GetString(const std::string& key, const std::string& value) {
    return Store().GetString(GetKey(key), value);
}

void ADataManager::SetString(const std::string& key, const std::string& value) {
    Store().SetString(GetKey(key), value);
}

nlohmann::json ADataManager::GetObject(const std::string& key, const std::string& defaultText) {
    return ParseStored(key, defaultText, false);
}

void ADataManager::SetObject(const std::string& key, const nlohmann::json& value) { SetString(key, engine::JsonText(value)); }

nlohmann::json ADataManager::GetArray(const std::string& key, const std::string& defaultText) {
    return ParseStored(key, defaultText, true);
}

void ADataManager::SetArray(const std::string& key, const nlohmann::json& value) { SetString(key, engine::JsonText(value)); }

}
