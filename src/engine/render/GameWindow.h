#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class RenderBackend;

// The desktop window with its OpenGL renderer. Events go to the engine's input queue.
class GameWindow {
public:
    // Null (with a log line) when no display is available.
    static std::unique_ptr<GameWindow> Open(int width, int height, const std::string& title);
    virtual ~GameWindow() = default;

    // Pumps window events; false once the window has been closed.
    virtual bool PollEvents() = 0;
    virtual RenderBackend& Renderer() = 0;
    virtual void Present() = 0;
    // Called with true when the window is minimised or loses focus, false when it returns.
    virtual void SetPauseHandler(std::function<void(bool)> handler) = 0;
    // Presses and releases a button ("a", "b", "x", "start", "dpleft"...) of a virtual gamepad that
    // the window plugs in on first use, so that the press travels the way a real pad's does.
    // False when the name is no button or the platform has no virtual gamepads.
    virtual bool PressGamepadButton(const std::string& button) = 0;
};

}
