#pragma once
#include <glm/vec2.hpp>

#include "engine/render/gl/Letterbox.h"

union SDL_Event;

namespace engine {

// Turns window events into the engine's input: presses in game-area pixels, answer/back/main
// keys from the keyboard and gamepads. Tracks whether the game should be paused.
class EventTranslator {
public:
    enum class Outcome { None, Quit, ToggleFullscreen, PauseChanged, ControllerAdded, ControllerRemoved };

    // Window size in window units (what mouse events use), drawable size in pixels, game area.
    void SetGeometry(const glm::vec2& windowSize, const glm::vec2& drawableSize, const Letterbox& area);
    Outcome Handle(const SDL_Event& event);
    // Minimised, hidden or without focus.
    bool Paused() const { return minimised_ || !focused_; }

private:
    void PressAtDrawable(const glm::vec2& drawablePoint) const;
    Outcome HandleWindowEvent(const SDL_Event& event);
    Outcome HandleKey(const SDL_Event& event) const;
    void HandleControllerButton(const SDL_Event& event) const;

    glm::vec2 windowSize_{1.0f};
    glm::vec2 drawableSize_{1.0f};
    Letterbox area_;
    bool minimised_ = false;
    bool focused_ = true;
};

}
