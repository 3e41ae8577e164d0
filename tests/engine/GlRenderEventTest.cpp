/*
 * Checks the path from SDL events through the EventTranslator to the engine's input. Hand-made
 * events go to Handle, which feeds Input or returns an Outcome for the window to act on;
 * Input::Process then delivers what was queued to the button or the key handlers. The translator
 * has to know the window, drawable and game area sizes before pointer positions mean anything, and
 * it remembers focus and minimising from one event to the next.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/render/gl/EventTranslator.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using Outcome = EventTranslator::Outcome;

namespace {

// A high-DPI window of 500 x 672 units over 1000 x 1344 pixels: too wide for the layout, so the
// game area is 624 pixels wide with 188-pixel bars left and right, at canvas scale 0.5.
class GlRenderEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        Input::Clear();
        // The same area goes to Screen and to the translator, so layout and pointer positions
        // agree on where the game is.
        const Letterbox area = Letterbox::Fit(1000, 1344);
        Screen::SetSize(area.width, area.height);
        events.SetGeometry({500, 672}, {1000, 1344}, area);
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
        Node* node = scene.CreateNode("Corner", canvas);
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = {200, 200};  // the area's lower-left 100 x 100 pixels
        node->AddComponent<Image>();
        // Each press adds one, which lets the tests see a double press and not just a missing one.
        node->AddComponent<Button>()->AddListener([this] { ++presses; });
    }
    void TearDown() override { Input::Clear(); }

    // x and y are in window units, not pixels; SDL reports mouse positions that way on a high-DPI
    // display.
    static SDL_Event MouseDown(int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = button;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse.
    static SDL_Event FingerDown(float x, float y) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event KeyDown(SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event PadButton(Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        return e;
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    // Handles the events and runs the input phase; returns the button presses it made.
    int Deliver(const std::vector<SDL_Event>& list) {
        // Reset first, so the result counts only the presses made by this list.
        presses = 0;
        for (const SDL_Event& e : list) events.Handle(e);
        Input::Process(scene);
        return presses;
    }

    Scene scene;
    EventTranslator events;
    int presses = 0;
};

TEST_F(GlRenderEventTest, PressesLandInGamePixelsOnceAndNotOnTheBars) {
    // Window (104, 662) is drawable (208, 1324): 20 pixels into the area, near its bottom.
    EXPECT_EQ(Deliver({MouseDown(104, 662)}), 1);
    // The same point as the mouse press above: 0.208 x 1000 is pixel 208, and the y fraction gives
    // 1324.
    EXPECT_EQ(Deliver({FingerDown(0.208f, 1324.0f / 1344.0f)}), 1);
    // x = 50 is pixel 100, left of the area's start at 188.
    EXPECT_EQ(Deliver({MouseDown(50, 662)}), 0) << "on the left bar";
    EXPECT_EQ(Input::PendingCount(), 0u);
    // Pixel (500, 672) is 312 pixels into the area, while the button ends at 100.
    EXPECT_EQ(Deliver({MouseDown(250, 336)}), 0) << "in the area, off the button";
    // SDL can send a mouse event for a touch as well, marked with this id. Handling both would
    // press the button twice for one tap.
    EXPECT_EQ(Deliver({MouseDown(104, 662, SDL_TOUCH_MOUSEID)}), 0) << "the mouse copy of a touch";
    EXPECT_EQ(Deliver({MouseDown(104, 662, 0, SDL_BUTTON_RIGHT)}), 0);
}

TEST_F(GlRenderEventTest, KeysAndGamepadButtonsBecomeEngineKeys) {
    std::string taken;
    // Each handler appends its own letter, so the text shows which key arrived and also whether it
    // arrived twice.
    Input::SetKeyHandler(Key::Answer1, nullptr, [&] { taken += "1"; });
    Input::SetKeyHandler(Key::Answer2, nullptr, [&] { taken += "2"; });
    Input::SetKeyHandler(Key::Back, nullptr, [&] { taken += "B"; });
    Input::SetKeyHandler(Key::Main, nullptr, [&] { taken += "M"; });
    Input::SetKeyHandler(Key::Action1, nullptr, [&] { taken += "x"; });
    Input::SetKeyHandler(Key::Action2, nullptr, [&] { taken += "y"; });
    Input::SetKeyHandler(Key::Action3, nullptr, [&] { taken += "z"; });
    Input::SetKeyHandler(Key::Menu, nullptr, [&] { taken += "S"; });
    struct Case {
        SDL_Event event;
        const char* expected;
        // Rows for the keyboard leave this out; only the gamepad rows name their device.
        InputDevice device = InputDevice::Keyboard;
    };
    const std::vector<Case> cases{
        {KeyDown(SDLK_1), "1"},         {KeyDown(SDLK_LEFT), "1"},        {KeyDown(SDLK_KP_1), "1"},
        {KeyDown(SDLK_2), "2"},         {KeyDown(SDLK_RIGHT), "2"},       {KeyDown(SDLK_ESCAPE), "B"},
        {KeyDown(SDLK_RETURN), "M"},    {KeyDown(SDLK_KP_ENTER), "M"},    {KeyDown(SDLK_SPACE), "M"},
        {KeyDown(SDLK_BACKSPACE), "B"}, {KeyDown(SDLK_q), "x"},           {KeyDown(SDLK_3), "x"},
        {KeyDown(SDLK_w), "y"},         {KeyDown(SDLK_4), "y"},           {KeyDown(SDLK_e), "z"},
        {KeyDown(SDLK_5), "z"},         {KeyDown(SDLK_m), "S"},           {KeyDown(SDLK_TAB), "S"},
        {KeyDown(SDLK_a), ""},
        {KeyDown(SDLK_1, 1), ""},  // held key repeating
        {PadButton(SDL_CONTROLLER_BUTTON_A), "M", InputDevice::Gamepad},
        {PadButton(SDL_CONTROLLER_BUTTON_B), "B", InputDevice::Gamepad},
        {PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "1", InputDevice::Gamepad},
        {PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "2", InputDevice::Gamepad},
        {PadButton(SDL_CONTROLLER_BUTTON_X), "x", InputDevice::Gamepad},
        {PadButton(SDL_CONTROLLER_BUTTON_Y), "y", InputDevice::Gamepad},
        {PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), "z", InputDevice::Gamepad},
        {PadButton(SDL_CONTROLLER_BUTTON_START), "S", InputDevice::Gamepad},
        {PadButton(SDL_CONTROLLER_BUTTON_LEFTSTICK), "", InputDevice::Gamepad},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        taken.clear();
        // Keys are passed on to Input and need no action by the window, hence None; the handlers
        // run in Process.
        EXPECT_EQ(events.Handle(cases[i].event), Outcome::None);
        Input::Process(scene);
        EXPECT_EQ(taken, cases[i].expected) << "case " << i;
        // A row that expects nothing makes no claim about the device either.
        if (*cases[i].expected) {
            EXPECT_EQ(Input::LastDevice(), cases[i].device) << "case " << i;
        }
    }
    // The cases before this left the device on a key or gamepad; the click changes it within
    // Handle, before Process is called.
    events.Handle(MouseDown(104, 662));
    EXPECT_EQ(Input::LastDevice(), InputDevice::Pointer) << "a click hides the key hints again";
    // F11 comes back as an outcome because the window has to act on it, not the scene.
    EXPECT_EQ(events.Handle(KeyDown(SDLK_F11)), Outcome::ToggleFullscreen);
}

TEST_F(GlRenderEventTest, PausesOnceWhileMinimisedOrUnfocusedAndResumesWhenBoth) {
    struct Step {
        Uint8 event;
        Outcome outcome;
        bool paused;
    };
    // The steps share one translator, so their order matters. Losing focus pauses; minimising then
    // changes nothing, and restoring is not enough while focus is still away. Only the return of
    // focus resumes, and a repeated focus event reports no change.
    const std::vector<Step> steps{
        {SDL_WINDOWEVENT_FOCUS_LOST, Outcome::PauseChanged, true},
        {SDL_WINDOWEVENT_MINIMIZED, Outcome::None, true},
        {SDL_WINDOWEVENT_RESTORED, Outcome::None, true},  // still without focus
        {SDL_WINDOWEVENT_FOCUS_GAINED, Outcome::PauseChanged, false},
        {SDL_WINDOWEVENT_FOCUS_GAINED, Outcome::None, false},
        {SDL_WINDOWEVENT_MINIMIZED, Outcome::PauseChanged, true},
        {SDL_WINDOWEVENT_RESTORED, Outcome::PauseChanged, false},
        {SDL_WINDOWEVENT_CLOSE, Outcome::Quit, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(events.Handle(WindowEvent(steps[i].event)), steps[i].outcome) << "step " << i;
        EXPECT_EQ(events.Paused(), steps[i].paused) << "step " << i;
    }
    SDL_Event quit{};
    // Closing the window and SDL's general quit event lead to the same outcome.
    quit.type = SDL_QUIT;
    EXPECT_EQ(events.Handle(quit), Outcome::Quit);
}

}
