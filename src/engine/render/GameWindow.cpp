/*
 * Opens the desktop window by handing the request to the SDL implementation.
 */
#include "engine/render/GameWindow.h"

#include "engine/render/gl/SdlWindow.h"

namespace engine {

std::unique_ptr<GameWindow> GameWindow::Open(int width, int height, const std::string& title) {
    return SdlWindow::Open(width, height, title);
}

}
