#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Content items addressed by path under the assets folder, without their file extension.
class ContentStore {
public:
    static void SetRoot(const std::string& directory);
    static const std::string& Root();

    // Paths that leave the assets folder (absolute, "..") are refused with a log line.
    static bool IsSafePath(const std::string& path);
    static std::optional<std::string> FindFile(const std::string& path);
    static bool Exists(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);
    // Item names of a folder, without extension, sorted by name.
    static std::vector<std::string> List(const std::string& folder);

    // Parsed JSON (comments allowed), cached; null with a log line naming file and line when broken.
    static const nlohmann::json* Json(const std::string& path);
    // The same, not cached: for large items that are read once into other structures.
    static bool ReadJson(const std::string& path, nlohmann::json& out);
    static bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error);
    static void ClearCache();
};

}
