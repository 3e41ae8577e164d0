/*
 * Turns extension-less content paths into files under one root folder and reads them as text or
 * JSON. Lookups go through FindFile, which checks the path and then tries the known extensions;
 * Json adds a cache on top of ReadJson, ReadText and ParseJson. The root and the cache are shared
 * by the whole process and have no lock.
 */
#include "engine/content/ContentStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string& RootDir() {
    static std::string root = "assets";
    return root;
}

std::map<std::string, std::unique_ptr<nlohmann::json>>& JsonCache() {
    static std::map<std::string, std::unique_ptr<nlohmann::json>> cache;
    return cache;
}

// The order decides which file wins when several share a name: with both "Hero.json" and
// "Hero.png", "Hero" finds the JSON.
const char* const kExtensions[] = {".json", ".png", ".wav", ".ogg", ".txt", ".ttf", ""};

int LineOf(const std::string& text, size_t byte) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min(byte, text.size()), '\n'));
}
}

void ContentStore::SetRoot(const std::string& directory) {
    RootDir() = directory;
    // Cache keys are paths relative to the root, so entries from the old folder would answer for
    // the new one.
    ClearCache();
}

const std::string& ContentStore::Root() { return RootDir(); }

bool ContentStore::IsSafePath(const std::string& path) {
    const fs::path p(path);
    bool safe = !path.empty() && !p.is_absolute() && path.find('\\') == std::string::npos &&
                path.find('\0') == std::string::npos;
    // Any ".." part is refused, even in "a/../b", which would stay inside the folder.
    for (const auto& part : p)
        if (part == "..") safe = false;
    if (!safe) Log::Error("[Content] refused path outside the assets folder: \"" + path + "\"");
    return safe;
}

std::optional<std::string> ContentStore::FindFile(const std::string& path) {
    if (!IsSafePath(path)) return std::nullopt;
    for (const char* ext : kExtensions) {
        const fs::path file = fs::path(RootDir()) / (path + ext);
        // The error_code form reports a file system error as "not a file" instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) return file.string();
    }
    return std::nullopt;
}

bool ContentStore::Exists(const std::string& path) { return FindFile(path).has_value(); }

std::optional<std::string> ContentStore::ReadText(const std::string& path) {
    const auto file = FindFile(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ContentStore::List(const std::string& folder) {
    std::vector<std::string> names;
    if (!IsSafePath(folder)) return names;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty list, not an exception.
    for (const auto& entry : fs::directory_iterator(fs::path(RootDir()) / folder, ec)) {
        if (!entry.is_regular_file()) continue;
        names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    // "Hero.png" and "Hero.json" both yield "Hero"; unique drops only neighbours, hence the sort
    // first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool ContentStore::ParseJson(const std::string& text, nlohmann::json& out, std::string& error) {
    try {
        // The flags ask for exceptions and allow comments. When parse throws, out keeps its former
        // value.
        out = nlohmann::json::parse(text, nullptr, true, true);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        error = "line " + std::to_string(LineOf(text, e.byte)) + ": " + e.what();
        return false;
    } catch (const nlohmann::json::exception& e) {
        // The parser reports a number too large for a double (1e400) as out_of_range.
        error = e.what();
        return false;
    }
}

const nlohmann::json* ContentStore::Json(const std::string& path) {
    auto& cache = JsonCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    auto parsed = std::make_unique<nlohmann::json>();
    // A failure is cached as null, so a broken file is read and logged once until the cache is
    // cleared.
    if (!ReadJson(path, *parsed)) parsed.reset();
    const nlohmann::json* result = parsed.get();
    // Moving the unique_ptr leaves the JSON value where it is, so result stays valid until
    // ClearCache or SetRoot.
    cache[path] = std::move(parsed);
    return result;
}

bool ContentStore::ReadJson(const std::string& path, nlohmann::json& out) {
    const auto text = ReadText(path);
    if (!text) return false;
    std::string error;
    if (ParseJson(*text, out, error)) return true;
    Log::Error("[Content] " + path + " is not valid JSON (" + error + ")");
    return false;
}

void ContentStore::ClearCache() { JsonCache().clear(); }

}
