#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/serial/Asset.h"

namespace Orvanta::Playframe {

// The framework's content loader: items by path from the content store, told apart by kind.
class AResourcesManager {
public:
    enum class Kind { Template, Sprite, AnimationClip, AudioClip, Text };

    // The item of that kind at path, or nothing.
    static std::optional<engine::Asset> Load(Kind kind, const std::string& path);
    // path + 0, path + 1, ... from startIndex up to the first missing number.
    static std::vector<engine::Asset> LoadIterator(Kind kind, const std::string& path, int startIndex = 0);
    // Every item of that kind in the folder, by item name.
    static std::map<std::string, engine::Asset> LoadDictionary(Kind kind, const std::string& path);
    // The text item parsed as JSON; an empty object with a log line when there is none.
    static const nlohmann::json& LoadJson(const std::string& file);

    static void DebugLog(const std::string& message);
    static void DebugCheckNbResources(const std::string& path, int nb);
    static void UnloadUnusedAssets();

    static const char* TypeName(Kind kind);
};

}
