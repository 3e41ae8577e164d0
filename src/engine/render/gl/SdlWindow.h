#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GameWindow.h"
#include "engine/render/gl/EventTranslator.h"

struct SDL_Window;
typedef struct _SDL_GameController SDL_GameController;
typedef struct _SDL_Joystick SDL_Joystick;

namespace engine {

class GlRenderer;

// The SDL2 window with an OpenGL 3.3 core context, its renderer and its input.
class SdlWindow : public GameWindow {
public:
    // Null with a log line when there is no display or no suitable GL.
    static std::unique_ptr<SdlWindow> Open(int width, int height, const std::string& title);
    ~SdlWindow() override;

    bool PollEvents() override;
    RenderBackend& Renderer() override;
    void Present() override;
    void SetPauseHandler(std::function<void(bool)> handler) override { pauseHandler_ = std::move(handler); }
    bool PressGamepadButton(const std::string& button) override;

private:
    SdlWindow(SDL_Window* window, void* context);
    void UpdateGeometry();
    void ToggleFullscreen();
    void SetIcon();
    void AddController(int deviceIndex);
    void RemoveController(int instanceId);
    bool PlugVirtualGamepad();

    SDL_Window* window_;
    void* context_;
    std::unique_ptr<GlRenderer> renderer_;
    EventTranslator events_;
    std::function<void(bool)> pauseHandler_;
    std::vector<SDL_GameController*> controllers_;
    SDL_Joystick* virtualPad_ = nullptr;
    int virtualPadIndex_ = -1;
};

}
