/*
 * Copies packed RGBA rows into a temporary SDL surface, makes them opaque and lets SDL_image write
 * that surface as a PNG.
 */
#include "engine/render/gl/Screenshot.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"

namespace engine {

bool SavePng(const std::vector<unsigned char>& rgba, int width, int height, const std::string& file) {
    // A longer buffer is accepted and its tail ignored: 2 x 2 pixels need at least 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("[Render] screenshot surface failed: ") + SDL_GetError());
        return false;
    }
    const auto rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // Surface rows lie pitch bytes apart, which may exceed width * 4, so each row is copied
        // separately.
        auto* row = static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        std::memcpy(row, rgba.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
        // Alpha sits at bytes 3, 7, 11 and so on.
        for (size_t x = 3; x < rowBytes; x += 4) row[x] = 255;
    }
    const bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!saved) Log::Error("[Render] screenshot could not be written to " + file + ": " + IMG_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

}
