/*
 * Ties an SDL window and its GL context to the page's canvas, and keeps the renderer, the input
 * mapping and the screen size in step with the canvas's size on the page. Open makes the context
 * first and builds the object only once that has succeeded. From then on PollEvents does the work
 * of a frame: it measures the canvas, hands events to the translator and measures once more.
 * Pausing takes a path of its own, from the browser's visibility callback straight to the pause
 * handler.
 */
#include "engine/render/gl/web/BrowserWindow.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <emscripten/html5.h>

#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
constexpr const char* kCanvas = "#canvas";

// The user data is the pointer that the constructor registers, so it must stay valid until the
// destructor takes the callback away.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* window) {
    static_cast<BrowserWindow*>(window)->VisibilityChanged(event->hidden != 0);
    return EM_FALSE;
}

// SDL reports the tab's visibility and the window's focus as window events; the pause follows the
// visibility callback alone, which runs while the tab is hidden and no frame does.
bool IsVisibilityOrFocus(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) return false;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: return true;
        default: return false;
    }
}
}

std::unique_ptr<BrowserWindow> BrowserWindow::Open(const std::string& title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("[Render] no canvas: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    // A canvas without a layout measures 0, so each side is raised to at least 1.
    SDL_Window* window = SDL_CreateWindow(title.c_str(), 0, 0, std::max(1, static_cast<int>(cssWidth)),
                                          std::max(1, static_cast<int>(cssHeight)),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    // A failed window and a failed context both end up here with a null context; the window is
    // destroyed only if it was made.
    if (!context) {
        Log::Error(std::string("[Render] no WebGL 2 context: ") + SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<BrowserWindow>(new BrowserWindow(window, context));
}

BrowserWindow::BrowserWindow(SDL_Window* window, void* context)
    : window_(window), context_(context), renderer_(std::make_unique<GlRenderer>()) {
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
    UpdateGeometry();
}

BrowserWindow::~BrowserWindow() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    // The renderer goes before the context, so that GL objects it frees still have their context.
    renderer_.reset();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BrowserWindow::VisibilityChanged(bool hidden) {
    // A repeated report is dropped, so the handler hears of changes only. The state is stored even
    // while no handler is set.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (pauseHandler_) pauseHandler_(hidden);
}

// The canvas's backing store follows its size on the page times the capped pixel ratio. SDL's window
// keeps the page size, so that its pointer positions stay in page pixels.
void BrowserWindow::UpdateGeometry() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    // With a ratio of 3, capped to 2, a canvas of 400.5 by 300 page pixels gets a backing store of
    // 801 by 600.
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    const int drawableWidth = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int drawableHeight = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int canvasWidth = 0, canvasHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &canvasWidth, &canvasHeight);
    // Setting a canvas's size clears its picture even when the size stays the same, so it is set
    // only on a difference.
    if (canvasWidth != drawableWidth || canvasHeight != drawableHeight)
        emscripten_set_canvas_element_size(kCanvas, drawableWidth, drawableHeight);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    renderer_->SetDrawableSize(drawableWidth, drawableHeight);
    const Letterbox& area = renderer_->Area();
    events_.SetGeometry({static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                        {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)}, area);
    // An empty area leaves Screen at its last size, so the game never sees a size of zero.
    if (area.width > 0 && area.height > 0) Screen::SetSize(area.width, area.height);
}

bool BrowserWindow::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (IsVisibilityOrFocus(event)) continue;
        // Measured before each event is handled, so that pointer positions are mapped with the
        // canvas's present size.
        UpdateGeometry();
        if (events_.Handle(event) == EventTranslator::Outcome::Quit) return false;
    }
    // Runs without any event too, since a change of page layout or pixel ratio need not raise one.
    UpdateGeometry();
    return true;
}

RenderBackend& BrowserWindow::Renderer() { return *renderer_; }

}
