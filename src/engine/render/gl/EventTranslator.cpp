/*
 * Translates SDL events into presses and keys for the input queue, and reports what the window
 * itself must handle as an Outcome. Pointer events are scaled to drawable pixels and then mapped
 * into the game area by the letterbox, so SetGeometry has to be called again whenever the window
 * or the area changes. Keyboard and gamepad go through separate tables to the same Key values.
 * Window events update two flags that together decide whether the game is paused.
 */
#include "engine/render/gl/EventTranslator.h"

#include <optional>

#include <SDL.h>
#include <glm/common.hpp>

#include "engine/input/Input.h"

namespace engine {

namespace {
// Works on keycodes, not scancodes, so letters follow the user's keyboard layout. Keys that have
// no entry yield nullopt and are ignored.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_1:
        case SDLK_KP_1:
        case SDLK_LEFT: return Key::Answer1;
        case SDLK_2:
        case SDLK_KP_2:
        case SDLK_RIGHT: return Key::Answer2;
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: return Key::Main;
        case SDLK_q:
        case SDLK_3:
        case SDLK_KP_3: return Key::Action1;
        case SDLK_w:
        case SDLK_4:
        case SDLK_KP_4: return Key::Action2;
        case SDLK_e:
        case SDLK_5:
        case SDLK_KP_5: return Key::Action3;
        case SDLK_m:
        case SDLK_TAB: return Key::Menu;
        default: return std::nullopt;
    }
}

std::optional<Key> KeyOfButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::Main;
        case SDL_CONTROLLER_BUTTON_B: return Key::Back;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Answer1;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Answer2;
        case SDL_CONTROLLER_BUTTON_X: return Key::Action1;
        case SDL_CONTROLLER_BUTTON_Y: return Key::Action2;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::Action3;
        case SDL_CONTROLLER_BUTTON_START: return Key::Menu;
        default: return std::nullopt;
    }
}
}

void EventTranslator::SetGeometry(const glm::vec2& windowSize, const glm::vec2& drawableSize, const Letterbox& area) {
    // At least 1 on each side, since mouse positions are divided by the window size and a window
    // may report zero.
    windowSize_ = glm::max(windowSize, glm::vec2(1.0f));
    drawableSize_ = glm::max(drawableSize, glm::vec2(1.0f));
    area_ = area;
}

EventTranslator::Outcome EventTranslator::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: return Outcome::Quit;
        case SDL_WINDOWEVENT: return HandleWindowEvent(event);
        case SDL_KEYDOWN: return HandleKey(event);
        // Mouse positions come in window units, which differ from pixels on high-density displays:
        // x 100 in a window 800 wide with a drawable 1600 wide becomes 200.
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events too; their mouse copies would press twice.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                PressAtDrawable(glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) *
                                drawableSize_ / windowSize_);
            return Outcome::None;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window, so 0.5 on a drawable 1600
            // wide is pixel 800 and the window size plays no part.
            PressAtDrawable(glm::vec2(event.tfinger.x, event.tfinger.y) * drawableSize_);
            return Outcome::None;
        case SDL_CONTROLLERBUTTONDOWN: HandleControllerButton(event); return Outcome::None;
        case SDL_CONTROLLERDEVICEADDED: return Outcome::ControllerAdded;
        case SDL_CONTROLLERDEVICEREMOVED: return Outcome::ControllerRemoved;
        default: return Outcome::None;
    }
}

void EventTranslator::PressAtDrawable(const glm::vec2& drawablePoint) const {
    // A point for which the letterbox gives no position in the game area is dropped.
    if (const auto point = area_.ToArea(drawablePoint)) Input::PushPress(*point);
}

EventTranslator::Outcome EventTranslator::HandleWindowEvent(const SDL_Event& event) {
    // Taken before the flags change, so that only a real switch is reported. Minimising and then
    // losing focus gives one PauseChanged, and restoring without focus gives none until the focus
    // returns.
    const bool wasPaused = Paused();
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return Outcome::Quit;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        default: break;
    }
    return Paused() != wasPaused ? Outcome::PauseChanged : Outcome::None;
}

EventTranslator::Outcome EventTranslator::HandleKey(const SDL_Event& event) const {
    // Holding a key down sends repeats; dropping them first makes it one press, and keeps a held
    // F11 from toggling fullscreen over and over.
    if (event.key.repeat != 0) return Outcome::None;
    if (event.key.keysym.sym == SDLK_F11) return Outcome::ToggleFullscreen;
    if (const auto key = KeyOf(event.key.keysym.sym)) Input::PushKey(*key);
    return Outcome::None;
}

void EventTranslator::HandleControllerButton(const SDL_Event& event) const {
    // The device is passed along, so the input side can tell a gamepad press from a keyboard one
    // although both use the same Key.
    if (const auto key = KeyOfButton(event.cbutton.button)) Input::PushKey(*key, InputDevice::Gamepad);
}

}
