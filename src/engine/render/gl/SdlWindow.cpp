#include "engine/render/gl/SdlWindow.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
constexpr int kRequiredGlVersion = 33;

// Without a display SDL falls back to drivers that show nothing; those count as no display
// unless asked for by name in SDL_VIDEODRIVER.
bool ShowsNothing() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    return (driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER");
}

// A GL driver that renders in software copies each frame's vertices and bins its triangles in
// buffers it allocates and frees every frame. glibc's sliding threshold moves such blocks onto the
// heap, where the frames' leftovers fragment it and it keeps growing; measured on the
// 100-contestant match, this cuts the peak by about 5 MB. Blocks of 256 KB and more (pictures,
// offscreen targets, text pages: another 2 MB off the peak) are mapped and returned at once; the
// heap's top is kept, so the frames do not fault its pages in again.
void KeepFrameBuffersOffTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

void FailOpen(const std::string& why) {
    Log::Error("[Render] no window: " + why);
    SDL_QuitSubSystem(kSubsystems);
}
}

std::unique_ptr<SdlWindow> SdlWindow::Open(int width, int height, const std::string& title) {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        Log::Error(std::string("[Render] no display available: ") + SDL_GetError());
        return nullptr;
    }
    if (ShowsNothing()) {
        SDL_QuitSubSystem(kSubsystems);
        Log::Error("[Render] no display available");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(width, 1), std::max(height, 1),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        FailOpen(std::string("the window could not be created: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context || epoxy_gl_version() < kRequiredGlVersion) {
        const std::string why = context ? "OpenGL 3.3 is not available" : SDL_GetError();
        if (context) SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        FailOpen("no OpenGL 3.3 core context: " + why);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    KeepFrameBuffersOffTheHeap();
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, context));
}

SdlWindow::SdlWindow(SDL_Window* window, void* context)
    : window_(window), context_(context), renderer_(std::make_unique<GlRenderer>()) {
    SetIcon();
    UpdateGeometry();
}

SdlWindow::~SdlWindow() {
    renderer_.reset();
    for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
    if (virtualPad_) SDL_JoystickClose(virtualPad_);
    if (virtualPadIndex_ >= 0) SDL_JoystickDetachVirtual(virtualPadIndex_);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

// The 64-pixel icon: enough for title bars and task lists, and SDL keeps a copy of it for the
// window's life (the 512-pixel one would hold a megabyte).
void SdlWindow::SetIcon() {
    const auto file = ContentStore::FindFile("Sprites/icon_64");
    if (!file) return;
    if (SDL_Surface* icon = IMG_Load(file->c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

void SdlWindow::UpdateGeometry() {
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    renderer_->SetDrawableSize(drawableWidth, drawableHeight);
    const Letterbox& area = renderer_->Area();
    events_.SetGeometry({static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                        {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)}, area);
    if (area.width > 0 && area.height > 0) Screen::SetSize(area.width, area.height);
}

bool SdlWindow::PollEvents() {
    UpdateGeometry();
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (events_.Handle(event)) {
            case EventTranslator::Outcome::Quit: open = false; break;
            case EventTranslator::Outcome::ToggleFullscreen: ToggleFullscreen(); break;
            case EventTranslator::Outcome::PauseChanged:
                if (pauseHandler_) pauseHandler_(events_.Paused());
                break;
            case EventTranslator::Outcome::ControllerAdded: AddController(event.cdevice.which); break;
            case EventTranslator::Outcome::ControllerRemoved: RemoveController(event.cdevice.which); break;
            case EventTranslator::Outcome::None: break;
        }
        UpdateGeometry();
    }
    return open;
}

RenderBackend& SdlWindow::Renderer() { return *renderer_; }

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

void SdlWindow::ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::AddController(int deviceIndex) {
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(controller);
}

bool SdlWindow::PlugVirtualGamepad() {
    if (virtualPad_) return true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual gamepad";
    virtualPadIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (virtualPadIndex_ < 0) {
        Log::Error(std::string("[Render] no virtual gamepad: ") + SDL_GetError());
        return false;
    }
    virtualPad_ = SDL_JoystickOpen(virtualPadIndex_);
    PollEvents();  // the pad arrives as a game controller, opened like a real one
    return virtualPad_ != nullptr;
}

bool SdlWindow::PressGamepadButton(const std::string& button) {
    const SDL_GameControllerButton which = SDL_GameControllerGetButtonFromString(button.c_str());
    if (which == SDL_CONTROLLER_BUTTON_INVALID || !PlugVirtualGamepad()) return false;
    SDL_JoystickSetVirtualButton(virtualPad_, which, SDL_PRESSED);
    PollEvents();
    SDL_JoystickSetVirtualButton(virtualPad_, which, SDL_RELEASED);
    PollEvents();
    return true;
}

void SdlWindow::RemoveController(int instanceId) {
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(instanceId);
    if (!controller) return;
    std::erase(controllers_, controller);
    SDL_GameControllerClose(controller);
}

}
