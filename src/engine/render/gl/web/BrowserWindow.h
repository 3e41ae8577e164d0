#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/render/GameWindow.h"
#include "engine/render/gl/EventTranslator.h"

struct SDL_Window;

namespace engine {

class GlRenderer;

// The page's canvas with a WebGL 2 context through SDL2, its renderer and its input. The canvas
// takes the size the page's style gives it, drawn at the device pixel ratio up to a cap; the game
// pauses while the tab is hidden.
class BrowserWindow : public GameWindow {
public:
    static constexpr double kMaxPixelRatio = 2.0;

    // Null with a log line when the browser has no WebGL 2.
    static std::unique_ptr<BrowserWindow> Open(const std::string& title);
    ~BrowserWindow() override;

    bool PollEvents() override;
    RenderBackend& Renderer() override;
    void Present() override {}  // the browser shows the frame when the frame callback returns
    void SetPauseHandler(std::function<void(bool)> handler) override { pauseHandler_ = std::move(handler); }
    bool PressGamepadButton(const std::string&) override { return false; }  // no virtual gamepads in a page

    // Called by the page when the tab is hidden or shown.
    void VisibilityChanged(bool hidden);

private:
    BrowserWindow(SDL_Window* window, void* context);
    void UpdateGeometry();

    SDL_Window* window_;
    void* context_;
    std::unique_ptr<GlRenderer> renderer_;
    EventTranslator events_;
    std::function<void(bool)> pauseHandler_;
    bool hidden_ = false;
};

}
