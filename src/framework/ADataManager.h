#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Orvanta::Playframe {

// The one save store of the game and the framework. A logical key is stored as
// _prefix + key + _version ("COINS" -> "COINS1"); booleans are ints 1/0, objects and arrays JSON text.
class ADataManager {
public:
    static inline int _version = 1;
    static inline std::string _prefix;

    static std::string GetKey(const std::string& key);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll(bool forceDeletion);
    static void ForceSave();

    static int GetInt(const std::string& key, int defaultValue);
    static void SetInt(const std::string& key, int value);
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBool(const std::string& key, bool value);
    static float GetFloat(const std::string& key, float defaultValue);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& value);
    static void SetString(const std::string& key, const std::string& value);

    // The stored JSON text (or defaultText when absent) parsed; an object or array that does not parse
    // is reported and read as the parsed defaultText instead.
    static nlohmann::json GetObject(const std::string& key, const std::string& defaultText);
    static void SetObject(const std::string& key, const nlohmann::json& value);
    static nlohmann::json GetArray(const std::string& key, const std::string& defaultText);
    static void SetArray(const std::string& key, const nlohmann::json& value);
};

}
