#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/Options.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Camera;
class FrameLoop;
class GameWindow;
class Node;
class Scene;
class Text;
}

// The character viewer: every character of the cast side by side on a floor, all playing the
// same clip, stepping through the cast's clips one after another. Left/Right (or 1/2) step back
// and on, Escape quits. With CROWDQUIZ_VIEWER_SHOT=<file> set, it plays about two seconds at a
// fixed step, writes a screenshot there and exits.
class Viewer {
public:
    static constexpr const char* kShotVariable = "CROWDQUIZ_VIEWER_SHOT";
    static constexpr float kFixedStep = 1.0f / 30.0f;
    static constexpr float kShotSeconds = 2.0f;
    static constexpr float kHoldAfterClip = 0.6f;  // pause between one clip's end and the next

    static int Run(const Options& options);

    explicit Viewer(Options options);
    ~Viewer();

    // Content root, window, scene, systems and the cast; false with a log line when no window opens.
    bool Open();
    // Until the window closes or Escape is pressed.
    int RunWindowed();
    // Plays kShotSeconds at kFixedStep and writes the last frame; 0 when the file was written.
    int RunShot(const std::string& file);

    // False once the window has been closed or Escape pressed.
    bool Frame(float dt);
    void ShowClip(int index);
    void Step(int by) { ShowClip(clipIndex_ + by); }
    int ClipCount() const { return static_cast<int>(clips_.size()); }
    int CharacterCount() const { return static_cast<int>(cast_.size()); }
    const std::string& CurrentClip() const;
    bool Screenshot(const std::string& file);

private:
    struct CastMember {
        engine::Ref<engine::Node> node;
        std::string number;  // of its content file, shown under it
    };

    void RegisterSystems();
    void RegisterKeys();
    void CollectClips();
    void LoadCast();
    void BuildStage();
    void BuildCaption();
    void PlaceCast();
    void AddLabel(const std::string& text, const glm::vec3& stagePoint);

    Options options_;
    std::unique_ptr<engine::GameWindow> window_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<engine::FrameLoop> loop_;
    engine::Ref<engine::Camera> camera_;
    engine::Ref<engine::Node> canvas_;
    engine::Ref<engine::Text> caption_;
    std::vector<CastMember> cast_;
    std::vector<engine::Ref<engine::Animator>> animators_;
    float unit_ = 1.0f;  // the middle height of the cast: the stage is laid out in these
    std::vector<std::string> clips_;
    int clipIndex_ = 0;
    float clipTime_ = 0.0f;
    float clipLength_ = 0.0f;
    bool quit_ = false;
};
