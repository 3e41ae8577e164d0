#pragma once
// Entry points shared by the libFuzzer targets (fuzz/FuzzTarget.cpp) and the corpus replay test
// (tests/game/BadInputFuzzCorpusTest.cpp). Header-only so that the replay test builds in the
// default build without the fuzz build's CMake.
//
// Each entry feeds one input through the game's real loading code and checks what must hold for
// any input; a broken invariant aborts with a message, like a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/QuestionData.h"
#include "content/ResourcesManager.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Node.h"
#include "engine/serial/Template.h"
#include "framework/ADataManager.h"
#include "framework/I18nResourcesManager.h"
#include "framework/OVDataManager.h"

namespace fuzz {

// Splits a translation input into the language file and its base file.
inline constexpr std::string_view kBaseSeparator = "\n@@BASE@@\n";

struct Environment {
    std::filesystem::path dir;  // the content root written by the file-based targets, and the store
    std::string assets;         // the shipped content, for templates that place other templates
};

inline Environment& Env() {
    static Environment env;
    return env;
}

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
    std::abort();
}

// Prepares a temporary content root and opens the current save store in it.
inline void Setup(const std::string& assets) {
    Environment& env = Env();
    env.assets = assets;
    env.dir = std::filesystem::temp_directory_path() / ("crowdquiz-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(env.dir);
    std::filesystem::create_directories(env.dir);
    engine::Log::SetEcho(false);
    // Set here, before the exit handler that restores it is registered, so that the root outlives it.
    engine::ContentStore::SetRoot(env.dir.string());
    if (!engine::PrefsStore::Current().Open((env.dir / "prefs.sqlite").string())) Fail("cannot open the store");
}

inline void Teardown() {
    engine::PrefsStore::Current().Close();
    engine::ContentStore::SetRoot(Env().assets);
    std::filesystem::remove_all(Env().dir);
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

inline void WriteContent(const std::string& path, const std::string& text) {
    const std::filesystem::path file = Env().dir / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline void RemoveContent(const std::string& path) { std::filesystem::remove_all(Env().dir / path); }

// An empty content root, and a clean log and random source.
inline void StartInput() {
    for (const char* old : {"QuestionsTot", "QuestionsQuiz", "I18n", "I18nBase"}) RemoveContent(old);
    engine::Log::Clear();
    engine::Random::Seed(1);
    engine::ContentStore::SetRoot(Env().dir.string());
}

// A majority-mode question file: every pair becomes a question that carries the file's text.
inline int QuestionsTot(const uint8_t* data, size_t size) {
    StartInput();
    WriteContent(std::string(Orvanta::ResourcesManager::QUESTIONS_TOT) + "/Fuzz.json", Text(data, size));
    Orvanta::ResourcesManager catalogue;
    catalogue.LoadQuestionsToT();
    for (const Orvanta::QuestionPtr& q : catalogue.questionsTot)
        if (!q) Fail("null question in the majority bank");
    if (!engine::Log::Contains("[QUESTIONS][TOT] ALL NB: " + std::to_string(catalogue.questionsTot.size())))
        Fail("no total line for the majority bank");
    return 0;
}

// A quiz question file: only complete elements enter the bank.
inline int QuestionsQuiz(const uint8_t* data, size_t size) {
    StartInput();
    WriteContent(std::string(Orvanta::ResourcesManager::QUESTIONS_QUIZ) + "/Fuzz.json", Text(data, size));
    Orvanta::ResourcesManager catalogue;
    catalogue.LoadQuestionsQuiz();
    for (const Orvanta::QuestionPtr& q : catalogue.questionsQuiz)
        if (!q || !q->IsComplete()) Fail("incomplete question in the quiz bank");
    for (size_t i = 0; i < catalogue.questionsQuiz.size() + 1; ++i) {
        const bool drew = catalogue.GetRandomQuestion() != nullptr;
        if (drew == catalogue.questionsQuiz.empty()) Fail("a draw disagrees with the bank");
    }
    if (!engine::Log::Contains("[QUESTIONS][QUIZ] ALL NB: " + std::to_string(catalogue.questionsQuiz.size())))
        Fail("no total line for the quiz bank");
    return 0;
}

// A translation table and, after kBaseSeparator, its base file.
inline int TranslationTables(const uint8_t* data, size_t size) {
    StartInput();
    const std::string input = Text(data, size);
    const size_t split = input.find(kBaseSeparator);
    const std::string language = input.substr(0, split);
    WriteContent("I18n/FR.json", language);
    if (split != std::string::npos) WriteContent("I18nBase/FR.json", input.substr(split + kBaseSeparator.size()));

    Orvanta::Playframe::I18nResourcesManager tables;
    tables.Load();
    const auto* table = tables.GetStrings("FR");
    if (!table) Fail("a language file gave no table");
    nlohmann::json parsed;
    std::string error;
    if (engine::ContentStore::ParseJson(language, parsed, error) && parsed.is_object()) {
        for (const auto& [key, text] : parsed.items()) {
            if (!text.is_string() || text.get<std::string>().empty()) continue;  // an empty text reads as missing
            if (tables.GetString(key, "FR") != text.get<std::string>()) Fail("the language file lost \"" + key + "\"");
        }
    }
    for (const auto& [key, text] : *table)
        if (!text.empty() && tables.GetString(key, "FR") != text) Fail("lookup disagrees with the table");
    tables.GetString("fuzz-missing-key", "FR");
    return 0;
}

// Every node of a built tree holds a layer that a camera's culling mask can test.
inline void CheckLayers(const engine::Node& node) {
    if (node.Layer() < 0 || node.Layer() >= 32) Fail("a node holds layer " + std::to_string(node.Layer()));
    for (const auto& child : node.Children()) CheckLayers(*child);
}

// A template description: built detached (no hooks), then described and rebuilt.
inline int TemplateBuild(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    engine::Random::Seed(1);
    engine::ContentStore::SetRoot(Env().assets);
    nlohmann::json description;
    std::string error;
    if (!engine::ContentStore::ParseJson(Text(data, size), description, error)) return 0;
    int errors = 0;
    std::unique_ptr<engine::Node> root = engine::Template::BuildDetached(description, "fuzz", errors);
    if (errors < 0) Fail("negative error count");
    if (!root) return 0;
    CheckLayers(*root);
    const nlohmann::json copy = engine::Template::Describe(root.get());
    int copyErrors = 0;
    std::unique_ptr<engine::Node> rebuilt = engine::Template::BuildDetached(copy, "fuzz copy", copyErrors);
    if (!rebuilt) Fail("the description of a built tree does not build");
    if (rebuilt->Name() != root->Name()) Fail("the rebuilt tree lost its name");
    if (copyErrors != 0) Fail("the description of a built tree has errors");
    return 0;
}

// A stored object or array text, as a save store would hand it back.
inline int StoredObject(const uint8_t* data, size_t size) {
    using Orvanta::Playframe::ADataManager;
    using Orvanta::Playframe::OVDataManager;
    engine::Log::Clear();
    const std::string text = Text(data, size);
    ADataManager::SetString(OVDataManager::KESTREL_REVENUE, text);

    const nlohmann::json object = ADataManager::GetObject(OVDataManager::KESTREL_REVENUE, "{}");
    if (!object.is_object()) Fail("GetObject answered a non-object");
    const nlohmann::json array = ADataManager::GetArray(OVDataManager::KESTREL_REVENUE, "[]");
    if (!array.is_array()) Fail("GetArray answered a non-array");
    ADataManager::GetObject("FUZZ_ABSENT", text);
    ADataManager::GetArray("FUZZ_ABSENT", text);

    OVDataManager framework;
    const auto revenue = framework.GetKestrelRevenue();
    framework.SetKestrelRevenue(revenue);
    if (framework.GetKestrelRevenue().size() > revenue.size()) Fail("the revenue grew on a round trip");

    ADataManager::SetObject("FUZZ_COPY", object);
    const std::string once = object.dump();
    if (ADataManager::GetObject("FUZZ_COPY", "{}").dump() != once) Fail("an object changed on a round trip");
    return 0;
}

}
