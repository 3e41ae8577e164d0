/*
 * Finds content items by path and accepts them by the file extension their kind allows. Single,
 * numbered and folder loads all pass through Load, which returns an asset naming the path without
 * reading the file's contents here. JSON is the exception: it is handed out as parsed by the
 * content store.
 */
#include "framework/AResourcesManager.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "framework/OVConfig.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

namespace {
// The comparison is case-sensitive, so ".PNG" is not a sprite. Templates and animation clips share
// ".json", so the extension cannot tell those two apart, and a text item may be either's file as
// well.
bool HasKindExtension(AResourcesManager::Kind kind, const std::string& extension) {
    using Kind = AResourcesManager::Kind;
    switch (kind) {
        case Kind::Template:
        case Kind::AnimationClip: return extension == ".json";
        case Kind::Sprite: return extension == ".png";
        case Kind::AudioClip: return extension == ".wav" || extension == ".ogg";
        case Kind::Text: return extension == ".json" || extension == ".txt";
    }
    return false;
}

void LogLoaded(const std::string& path, size_t count, AResourcesManager::Kind kind) {
    AResourcesManager::DebugLog("[" + path + "] : " + std::to_string(count) + " " +
                                AResourcesManager::TypeName(kind) + " load !");
}
}

const char* AResourcesManager::TypeName(Kind kind) {
    switch (kind) {
        case Kind::Template: return "Template";
        case Kind::Sprite: return "Sprite";
        case Kind::AnimationClip: return "AnimationClip";
        case Kind::AudioClip: return "AudioClip";
        case Kind::Text: return "Text";
    }
    return "";
}

std::optional<engine::Asset> AResourcesManager::Load(Kind kind, const std::string& path) {
    const auto file = engine::ContentStore::FindFile(path);
    if (!file || !HasKindExtension(kind, std::filesystem::path(*file).extension().string())) return std::nullopt;
    // Keeps the path as the caller gave it, not the file name that was found.
    return engine::Asset{path};
}

std::vector<engine::Asset> AResourcesManager::LoadIterator(Kind kind, const std::string& path, int startIndex) {
    std::vector<engine::Asset> items;
    // A gap ends the run: with items 0, 1 and 3 present, a start at 0 returns two items. A missing
    // start number gives an empty list.
    for (int i = startIndex;; ++i) {
        auto item = Load(kind, path + std::to_string(i));
        if (!item) break;
        items.push_back(std::move(*item));
    }
    LogLoaded(path, items.size(), kind);
    return items;
}

std::map<std::string, engine::Asset> AResourcesManager::LoadDictionary(Kind kind, const std::string& path) {
    std::map<std::string, engine::Asset> items;
    // Names whose file is of another kind are skipped, so a mixed folder is fine.
    for (const std::string& name : engine::ContentStore::List(path))
        if (auto item = Load(kind, path + "/" + name)) items[name] = std::move(*item);
    LogLoaded(path, items.size(), kind);
    return items;
}

const nlohmann::json& AResourcesManager::LoadJson(const std::string& file) {
    // Static because the function returns a reference, which must outlive the call.
    static const nlohmann::json empty = nlohmann::json::object();
    if (!Load(Kind::Text, file)) {
        engine::Log::Info("[JSON]: " + file + " not found !");
        return empty;
    }
    // The result refers to the store's own document, not a copy. A file that is found but gives no
    // document reads as the empty object, with no log line from here.
    const nlohmann::json* parsed = engine::ContentStore::Json(file);
    return parsed ? *parsed : empty;
}

void AResourcesManager::DebugLog(const std::string& message) {
    const OVManager* root = OVManager::instance();
    // Silent without a root, since the log switches live in its configuration.
    if (root && (root->ovConfig.activeLogs & OVConfig::LOG_RESOURCES))
        engine::Log::Info("[Playframe - Ressource Loader] " + message);
}

void AResourcesManager::DebugCheckNbResources(const std::string&, int) {}

void AResourcesManager::UnloadUnusedAssets() { engine::ContentStore::ClearCache(); }

}
