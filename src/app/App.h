#pragma once
#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
class FrameLoop;
class GameWindow;
class RenderBackend;
class Scene;
class AudioBackend;
}

// The running game: stores, backends, framework start-up, the game scene and the frame loop.
class App {
public:
    explicit App(Options options);
    ~App();

    bool Init();
    void Frame();  // one frame: a fixed 1/30 s headless, the measured frame time in a window
    // One frame of the measured length (at most kMaxFrameStep); false once the window has closed.
    bool TimedFrame(float seconds);
    int RunWindowed();
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    engine::Scene& GetScene();
    bool Headless() const { return !window_; }
    bool Screenshot(const std::string& file);
    bool PressGamepadButton(const std::string& button);
    int LastDrawCalls() const;
    int LastTriangles() const;
    const Options& GetOptions() const { return options_; }

    static constexpr float kFixedStep = 1.0f / 30.0f;
    static constexpr float kMaxFrameStep = 0.1f;

private:
    // False only when another game holds the data folder.
    bool OpenStore();
    void ReportFolderInUse(const std::string& folder) const;
    void SetUpBackends();
    void RegisterSystems();
    bool LoadGameScene();

    Options options_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<engine::FrameLoop> loop_;
    std::unique_ptr<engine::GameWindow> window_;
    std::unique_ptr<engine::RenderBackend> nullRenderer_;
    std::unique_ptr<engine::AudioBackend> audio_;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};
