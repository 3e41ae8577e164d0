#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "framework/RecordingHaptics.h"

namespace Orvanta::Playframe {
class OVManager;
}

namespace fwtest {

// A headless framework run on its own content folder and save store, both temporary.
// The content folder links the shipped sounds, sprites and fonts, copies the root template, and
// writes the configuration (the shipped one with `configPatch` merged in) and the given tables.
class FrameworkHarness {
public:
    static constexpr float STEP = 1.0f / 30.0f;

    explicit FrameworkHarness(const nlohmann::json& configPatch = nlohmann::json::object());
    explicit FrameworkHarness(nlohmann::json::initializer_list_t configPatch)
        : FrameworkHarness(nlohmann::json(configPatch)) {}
    FrameworkHarness(const FrameworkHarness&) = delete;
    FrameworkHarness& operator=(const FrameworkHarness&) = delete;
    ~FrameworkHarness();

    // Files written under the content folder before start-up: "I18n/FR" -> I18n/FR.json.
    void WriteContent(const std::string& path, const nlohmann::json& value) const;
    // The shipped translation table of the language, copied in before start-up.
    void CopyShippedTable(const std::string& lang) const;
    Orvanta::Playframe::OVManager* Start();
    // Ends the run as a quit does, then starts a new one on the same save store.
    Orvanta::Playframe::OVManager* Relaunch();
    void Frames(int count);
    void RunSeconds(float seconds);  // whole frames of STEP

    engine::Scene& GetScene() { return *scene_; }
    engine::NullAudioBackend& Audio() { return *audio_; }
    Orvanta::Playframe::RecordingHaptics& Haptics() { return haptics_; }
    const std::filesystem::path& Root() const { return root_; }
    std::string PrefsFile() const { return (root_ / "prefs.sqlite").string(); }

private:
    void NewScene();
    void EndScene();

    std::filesystem::path root_;
    std::string savedContentRoot_;
    std::unique_ptr<engine::NullAudioBackend> audio_;
    Orvanta::Playframe::RecordingHaptics haptics_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<engine::FrameLoop> loop_;
};

// Whether a captured log line holds the fragment, counting matches.
int CountLog(const std::string& fragment);

}
