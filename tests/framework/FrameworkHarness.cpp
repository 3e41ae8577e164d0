/*
 * Sets up and tears down a headless run of the framework in a temporary folder. The constructor
 * points the process-wide content root, save store, audio, haptics, log and random generator at
 * this run, then creates a scene and its frame loop. Start adds the framework root and runs a
 * frame, while Relaunch replaces only the scene and loop, so content and saved preferences carry
 * over. Because those services are global, the harness built last is the one they serve, and the
 * destructor detaches them again.
 */
#include "FrameworkHarness.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/audio/AudioBackend.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/HapticsBackend.h"
#include "framework/OVManager.h"
#include "framework/RequestManager.h"

namespace fs = std::filesystem;

namespace fwtest {

namespace {
// The random suffix keeps test processes running side by side apart. The content folder is made
// here because the constructor places links in it straight away.
fs::path NewTempFolder() {
    std::random_device entropy;
    const fs::path folder = fs::temp_directory_path() / ("framework-test-" + std::to_string(entropy()));
    fs::create_directories(folder / "content");
    return folder;
}

// The last two arguments make a syntax error throw and let the parser skip comments, which plain
// JSON forbids.
nlohmann::json ReadJsonWithComments(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, true, true);
}
}

FrameworkHarness::FrameworkHarness(const nlohmann::json& configPatch) : root_(NewTempFolder()) {
    const fs::path assets = CROWDQUIZ_ASSETS;
    const fs::path content = root_ / "content";
    // Links avoid copying the assets, and remove_all later deletes the links without touching what
    // they point to.
    for (const char* folder : {"Sounds", "Sprites", "Fonts"}) fs::create_directory_symlink(assets / folder, content / folder);
    fs::copy_file(assets / "OVManager.json", content / "OVManager.json");
    nlohmann::json config = ReadJsonWithComments(assets / "OVConfigData.json");
    // A merge patch changes only the keys it names, but replaces arrays whole and removes a key
    // whose value is null.
    config.merge_patch(configPatch);
    WriteContent("OVConfigData", config);

    engine::Log::SetEcho(false);
    savedContentRoot_ = engine::ContentStore::Root();
    engine::ContentStore::SetRoot(content.string());
    engine::PrefsStore::Current().Open(PrefsFile());
    audio_ = std::make_unique<engine::NullAudioBackend>();
    engine::AudioBackend::SetCurrent(audio_.get());
    Orvanta::Playframe::HapticsBackend::SetCurrent(&haptics_);
    Orvanta::Playframe::RequestManager::ClearBaseUrlOverride();
    // LANGUAGE and the LC_ variables can override LANG, so they are removed to make the locale the
    // same on any host.
    setenv("LANG", "en_US.UTF-8", 1);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    engine::Random::Seed(7);
    // Cleared last, so that CountLog sees only lines from the run and none from this setup.
    engine::Log::Clear();
    NewScene();
}

FrameworkHarness::~FrameworkHarness() {
    // Comes first so that quit handlers still find the save store, audio and haptics in place.
    EndScene();
    Orvanta::Playframe::HapticsBackend::SetCurrent(nullptr);
    Orvanta::Playframe::RequestManager::ClearBaseUrlOverride();
    engine::AudioBackend::SetCurrent(nullptr);
    engine::PrefsStore::Current().Close();
    engine::ContentStore::SetRoot(savedContentRoot_);
    engine::Log::SetEcho(true);
    std::error_code ignored;
    // The error_code form doesn't throw when the folder can't be removed, as an exception leaving
    // a destructor would end the process.
    fs::remove_all(root_, ignored);
}

void FrameworkHarness::WriteContent(const std::string& path, const nlohmann::json& value) const {
    const fs::path file = root_ / "content" / (path + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << value.dump(2);
    // Makes the next read come from the file just written, not from a cached earlier version.
    engine::ContentStore::ClearCache();
}

void FrameworkHarness::CopyShippedTable(const std::string& lang) const {
    const fs::path folder = root_ / "content" / "I18n";
    fs::create_directories(folder);
    fs::copy_file(fs::path(CROWDQUIZ_ASSETS) / "I18n" / (lang + ".json"), folder / (lang + ".json"),
                  fs::copy_options::overwrite_existing);
    engine::ContentStore::ClearCache();
}

void FrameworkHarness::NewScene() {
    engine::ResetEngineState();
    scene_ = std::make_unique<engine::Scene>();
    loop_ = std::make_unique<engine::FrameLoop>(*scene_);
}

void FrameworkHarness::EndScene() {
    if (!scene_) return;
    scene_->SendApplicationQuit();
    // The loop was built on a reference to the scene, so it must go before the scene does.
    loop_.reset();
    scene_.reset();
    engine::ResetEngineState();
}

Orvanta::Playframe::OVManager* FrameworkHarness::Start() {
    Orvanta::Playframe::OVManager* root = Orvanta::Playframe::OVManager::StartUp();
    Frames(1);
    return root;
}

Orvanta::Playframe::OVManager* FrameworkHarness::Relaunch() {
    EndScene();
    NewScene();
    return Start();
}

void FrameworkHarness::Frames(int count) {
    for (int i = 0; i < count; ++i) loop_->Frame(STEP);
}

void FrameworkHarness::RunSeconds(float seconds) { loop_->Run(seconds, STEP); }

int CountLog(const std::string& fragment) {
    int count = 0;
    // Counts matching lines, not matches: a line holding the fragment twice adds one.
    for (const auto& line : engine::Log::Lines())
        if (line.text.find(fragment) != std::string::npos) ++count;
    return count;
}

}
