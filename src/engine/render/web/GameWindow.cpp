/*
 * Opens the browser's canvas as the game window; the two integers go unused.
 */
#include "engine/render/GameWindow.h"

#include "engine/render/gl/web/BrowserWindow.h"

namespace engine {

std::unique_ptr<GameWindow> GameWindow::Open(int, int, const std::string& title) {
    return BrowserWindow::Open(title);
}

}
