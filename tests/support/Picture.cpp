/*
 * Loads an image through SDL_image into one owned surface and reads single pixels from it. A
 * failed load leaves the surface null, so Loaded() must hold before Width, Height or At is called.
 */
#include "Picture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>

int Picture::Rgb::Distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }

// The weights sum to 1000, so white gives exactly 255.
int Picture::Rgb::Luminance() const { return (299 * r + 587 * g + 114 * b) / 1000; }

Picture::Picture(const std::string& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
        // RGBA32 fixes four bytes per pixel in r, g, b, a order, which At relies on.
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
}

Picture::~Picture() { SDL_FreeSurface(surface_); }

int Picture::Width() const { return surface_->w; }

int Picture::Height() const { return surface_->h; }

Picture::Rgb Picture::At(int x, int y) const {
    x = std::clamp(x, 0, surface_->w - 1);
    y = std::clamp(y, 0, surface_->h - 1);
    const auto* p = static_cast<const unsigned char*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
}
