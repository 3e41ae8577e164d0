/*
 * Runs the game from start-up to shutdown. Init opens the save store, chooses a window or headless
 * rendering, builds the scene and the frame loop, registers the per-frame systems and then loads
 * the game scene, with later steps using what earlier ones made. Frames then come from Frame,
 * TimedFrame or RunWindowed, which poll the window, step the loop and present. A null window_ is
 * what means headless from then on, whether it was asked for or no display was found.
 */
#include "app/App.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include <SDL.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/content/ContentStore.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/GameWindow.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Scene.h"
#include "engine/serial/Template.h"
#include "engine/time/Time.h"
#include "framework/OVManager.h"
#include "framework/RequestManager.h"

using namespace engine;

namespace {
constexpr const char* kGameScene = "Scenes/Game";
}

App::App(Options options) : options_(std::move(options)) {}

App::~App() { Quit(); }

// Dereferences scene_, so it needs an Init that got as far as creating the scene.
Scene& App::GetScene() { return *scene_; }

bool App::OpenStore() {
    std::string file = PrefsStore::DefaultFile();
    // The option replaces the whole default path: a dataDir of "/tmp/a" gives
    // "/tmp/a/prefs.sqlite".
    if (!options_.dataDir.empty()) file = (std::filesystem::path(options_.dataDir) / "prefs.sqlite").string();
    PrefsStore& store = PrefsStore::Current();
    if (store.Open(file)) {
        if (store.IsReadOnly())
            Log::Error("[App] the save store at " + file + " can only be read: progress will not be saved");
        return true;
    }
    // A store held by another game stops start-up; any other failure to open it lets the game run
    // without saved progress.
    if (store.InUseElsewhere()) {
        ReportFolderInUse(std::filesystem::path(file).parent_path().string());
        return false;
    }
    Log::Error("[App] could not open the save store at " + file + "; progress will not be kept");
    return true;
}

// Two games on one save would overwrite each other's coins: the second one says so and leaves.
void App::ReportFolderInUse(const std::string& folder) const {
    std::cerr << "crowdquiz: Another Crowd Quiz is already running on the data folder " << folder
              << ". Only one game can use a data folder at a time; this one closes." << std::endl;
    // The message box waits for someone to dismiss it, which would hang a headless run. It needs
    // no parent window, as none exists yet at this point.
    if (options_.headless) return;
    const std::string box = "Another Crowd Quiz is already running\non the data folder\n" + folder +
                            "\n\nOnly one game can use a data folder\nat a time: this one closes.";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Crowd Quiz", box.c_str(), nullptr);
}

void App::SetUpBackends() {
    if (!options_.headless) {
        window_ = GameWindow::Open(options_.width, options_.height, "Crowd Quiz");
        // A failed open leaves window_ null, so the rest of the class takes the headless path.
        if (!window_) Log::Error("[App] no display available: running headless");
    }
    if (window_) SdlMixerAudioBackend::InstallInBackground();
    nullRenderer_ = std::make_unique<NullRenderBackend>();
}

void App::RegisterSystems() {
    Input::Install(*loop_);
    if (window_) loop_->AddSystem(FrameLoop::Phase::Input, [] { SdlMixerAudioBackend::Poll(); });
    AnimationSystem::Install(*loop_);
    PhysicsWorld::Install(*loop_);
    ParticleSystem::InstallSimulation(*loop_);
    // The render system keeps a reference to this renderer, so no frame may run once window_ or
    // nullRenderer_ is gone.
    RenderBackend& renderer = window_ ? window_->Renderer() : *nullRenderer_;
    loop_->AddSystem(FrameLoop::Phase::Render, [this, &renderer] { renderer.Render(*scene_); });
    loop_->AddSystem(FrameLoop::Phase::Render, [] { PrefsStore::Current().EndWriteBurst(); });
    if (window_) window_->SetPauseHandler([this](bool paused) { scene_->SendApplicationPause(paused); });
}

bool App::LoadGameScene() {
    if (!Template::LoadScene(kGameScene, *scene_)) {
        Log::Error("[App] the game scene \"" + std::string(kGameScene) + "\" could not be loaded");
        return false;
    }
    return true;
}

bool App::Init() {
    // Seeding comes first so that random draws made while the game starts are repeatable too.
    if (options_.seed) Random::Seed(*options_.seed);
    ContentStore::SetRoot(options_.assets);
    if (!OpenStore()) return false;
    SetUpBackends();
    scene_ = std::make_unique<Scene>();
    loop_ = std::make_unique<FrameLoop>(*scene_);
    RegisterSystems();
    // Set before StartUp, so the override is in place for whatever the framework does there.
    if (options_.analyticsUrlSet) Orvanta::Playframe::RequestManager::SetBaseUrlOverride(options_.analyticsUrl);
    if (!Orvanta::Playframe::OVManager::StartUp()) Log::Error("[App] the framework root could not be started");
    return LoadGameScene();
}

void App::Frame() {
    // Unlike TimedFrame, a closed window is noted in quitRequested_ and this frame still runs,
    // with the fixed step.
    if (window_ && !window_->PollEvents()) quitRequested_ = true;
    loop_->Frame(kFixedStep);
    if (window_) window_->Present();
}

bool App::TimedFrame(float seconds) {
    if (window_ && !window_->PollEvents()) return false;
    // A long stall must not become one huge step: after a 2 s hang the game advances by 0.1 s.
    loop_->Frame(std::min(seconds, kMaxFrameStep));
    if (window_) window_->Present();
    return true;
}

int App::RunWindowed() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!quitRequested_) {
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!TimedFrame(dt)) break;
        const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        // At 60 fps a frame lasts about 16.7 ms; if the work took 5 ms, 11.7 ms remain and
        // SDL_Delay gets the whole 11. The next dt is measured, so the lost fraction does not add
        // up.
        const auto frameEnd = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(1.0f / fps));
        const auto remaining = frameEnd - Clock::now();
        if (remaining > Clock::duration::zero())
            SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count()));
    }
    Quit();
    return 0;
}

void App::Quit() {
    // Without a scene Init never got far enough to have anything to end or save.
    if (quitDone_ || !scene_) return;
    quitDone_ = true;
    // Components hear of the quit first, so what they write to the store is still covered by the
    // Save below; the nodes are destroyed after that.
    scene_->SendApplicationQuit();
    PrefsStore::Current().Save();
    scene_->Clear();
    if (window_) SdlMixerAudioBackend::Uninstall();  // closes the device before the window shuts SDL down
}

bool App::Screenshot(const std::string& file) { return window_ && window_->Renderer().Screenshot(*scene_, file); }

bool App::PressGamepadButton(const std::string& button) { return window_ && window_->PressGamepadButton(button); }

int App::LastDrawCalls() const { return window_ ? window_->Renderer().LastDrawCalls() : 0; }

int App::LastTriangles() const { return window_ ? window_->Renderer().LastTriangles() : 0; }
