#include "engine/render/gl/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include "engine/content/ContentStore.h"
#include "engine/content/PngHeader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kMaxLevel = 30;  // more halvings than any side has pixels

// The picture's RGBA rows, packed, last row first, colour multiplied by alpha, in place of the
// surface's own pixels.
void PremultiplyBottomUp(SDL_Surface* rgba) {
    const auto rowBytes = static_cast<size_t>(rgba->w) * 4;
    auto* pixels = static_cast<unsigned char*>(rgba->pixels);
    for (int y = 1; y < rgba->h; ++y)
        std::memmove(pixels + y * rowBytes, pixels + static_cast<size_t>(y) * rgba->pitch, rowBytes);
    std::vector<unsigned char> row(rowBytes);
    for (int y = 0; y < rgba->h / 2; ++y) {
        unsigned char* top = pixels + y * rowBytes;
        unsigned char* bottom = pixels + (rgba->h - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    for (size_t i = 0; i < rowBytes * rgba->h; i += 4) {
        const unsigned alpha = pixels[i + 3];
        for (size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<unsigned char>((pixels[i + c] * alpha + 127) / 255);
    }
}

// The next smaller mipmap level of packed RGBA pixels, in place: each pixel is the mean of a 2 x 2
// block (the last row or column of an odd size counts twice). A pixel is written no earlier in the
// buffer than the first one it reads, so the blocks still to come are intact. Premultiplied
// colours average correctly.
void Halve(unsigned char* pixels, int& width, int& height) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    const auto at = [&](int x, int y, int c) {
        return pixels[(static_cast<size_t>(std::min(y, height - 1)) * width + std::min(x, width - 1)) * 4 + c];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                pixels[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<unsigned char>((sum + 2) / 4);
            }
    width = w;
    height = h;
}

unsigned NewTexture(bool mipmaps) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    return id;
}

// Gives the bound texture the pixels from the level on, down to 1 x 1; the pixels are used up.
// Returns the level it starts from: the one asked for, or the last one for a small picture.
// Mipmaps are made here rather than by glGenerateMipmap: a software renderer compiles a shader
// for that at the first picture, which cost a fifth of a second at start-up.
int SpecifyLevels(unsigned char* pixels, int width, int height, int from) {
    int skipped = 0;
    for (; skipped < from && (width > 1 || height > 1); ++skipped) Halve(pixels, width, height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    int level = 0;
    for (;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        if (width == 1 && height == 1) break;
        Halve(pixels, width, height);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    return skipped;
}

// The file's picture as RGBA; null, with the reason when there is one, when it cannot be read.
SDL_Surface* Decode(const std::string& path, std::string& why) {
    const auto file = ContentStore::FindFile(path);
    if (!file) return nullptr;
    if (const std::string refusal = PngHeader::Refusal(*file); !refusal.empty()) {
        why = refusal;
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load(file->c_str());
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = rgba;
    }
    if (!surface) why = IMG_GetError();
    return surface;
}
}

TextureCache::TextureCache() {
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = {NewTexture(false), 1, 1};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

TextureCache::~TextureCache() {
    for (auto& [path, held] : textures_)
        if (held.texture.id != white_.id) Release(held.texture);
    Release(white_);
}

const Texture& TextureCache::Get(const std::string& path, int level) {
    if (path.empty()) return white_;
    level = std::clamp(level, 0, kMaxLevel);
    auto found = textures_.find(path);
    std::string why;
    if (found == textures_.end()) {
        found = textures_.emplace(path, Held{white_, 0}).first;
        if (!Load(path, level, found->second, why))
            Log::Error("[Render] picture \"" + path + "\" is missing or unreadable" + (why.empty() ? "" : ": " + why) +
                       "; drawn plain");
    } else if (found->second.level > level && !Load(path, level, found->second, why)) {
        Log::Error("[Render] picture \"" + path + "\" could not be read again" + (why.empty() ? "" : ": " + why) +
                   "; drawn with fewer pixels");
        found->second.level = level;
    }
    return found->second.texture;
}

bool TextureCache::Load(const std::string& path, int level, Held& held, std::string& why) const {
    SDL_Surface* surface = Decode(path, why);
    if (!surface) return false;
    SDL_LockSurface(surface);
    PremultiplyBottomUp(surface);
    if (held.texture.id == white_.id) held.texture.id = NewTexture(true);
    held.texture.width = surface->w;
    held.texture.height = surface->h;
    glBindTexture(GL_TEXTURE_2D, held.texture.id);
    held.level = SpecifyLevels(static_cast<unsigned char*>(surface->pixels), surface->w, surface->h, level);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return true;
}

int TextureCache::LevelFor(float texelsPerPixel) {
    if (!(texelsPerPixel >= 2.0f)) return 0;
    return std::min(std::ilogb(texelsPerPixel), kMaxLevel);
}

void TextureCache::Release(Texture& texture) {
    if (texture.id) glDeleteTextures(1, &texture.id);
    texture = {};
}

}
