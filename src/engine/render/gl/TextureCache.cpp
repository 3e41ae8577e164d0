#include "engine/render/gl/TextureCache.h"

#include <algorithm>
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
// RGBA bytes of the surface, last row first, colour multiplied by alpha.
std::vector<unsigned char> PremultipliedRows(SDL_Surface* rgba) {
    const auto rowBytes = static_cast<size_t>(rgba->w) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* source = static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        unsigned char* target = pixels.data() + static_cast<size_t>(rgba->h - 1 - y) * rowBytes;
        std::memcpy(target, source, rowBytes);
        for (size_t i = 0; i < rowBytes; i += 4) {
            const unsigned alpha = target[i + 3];
            for (size_t c = 0; c < 3; ++c) target[i + c] = static_cast<unsigned char>((target[i + c] * alpha + 127) / 255);
        }
    }
    SDL_UnlockSurface(rgba);
    return pixels;
}

// The next smaller mipmap level of RGBA pixels: each pixel is the mean of a 2 x 2 block (the last
// row or column of an odd size counts twice). Premultiplied colours average correctly.
std::vector<unsigned char> HalfSize(const std::vector<unsigned char>& pixels, int width, int height) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<unsigned char> half(static_cast<size_t>(w) * h * 4);
    const auto at = [&](int x, int y, int c) {
        return pixels[(static_cast<size_t>(std::min(y, height - 1)) * width + std::min(x, width - 1)) * 4 + c];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                half[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<unsigned char>((sum + 2) / 4);
            }
    return half;
}

// Mipmaps are made here rather than by glGenerateMipmap: a software renderer compiles a shader
// for that at the first picture, which cost a fifth of a second at start-up.
Texture UploadPixels(const unsigned char* pixels, int width, int height, bool mipmaps) {
    Texture texture{0, width, height};
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (!mipmaps) return texture;
    std::vector<unsigned char> level(pixels, pixels + static_cast<size_t>(width) * height * 4);
    int levelCount = 1;
    for (int w = width, h = height; w > 1 || h > 1; ++levelCount) {
        level = HalfSize(level, w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, levelCount, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levelCount - 1);
    return texture;
}
}

TextureCache::TextureCache() {
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = UploadPixels(white, 1, 1, false);
}

TextureCache::~TextureCache() {
    for (auto& [path, texture] : textures_)
        if (texture.id != white_.id) Release(texture);
    Release(white_);
}

const Texture& TextureCache::Get(const std::string& path) {
    if (path.empty()) return white_;
    auto found = textures_.find(path);
    if (found == textures_.end()) found = textures_.emplace(path, Load(path)).first;
    return found->second;
}

Texture TextureCache::Load(const std::string& path) const {
    const auto file = ContentStore::FindFile(path);
    if (file) {
        if (const std::string refusal = PngHeader::Refusal(*file); !refusal.empty()) {
            Log::Error("[Render] picture \"" + path + "\" is missing or unreadable: " + refusal + "; drawn plain");
            return white_;
        }
    }
    SDL_Surface* surface = file ? IMG_Load(file->c_str()) : nullptr;
    if (!surface) {
        Log::Error("[Render] picture \"" + path + "\" is missing or unreadable" +
                   (file ? std::string(": ") + IMG_GetError() : std::string()) + "; drawn plain");
        return white_;
    }
    Texture texture = Upload(surface, true);
    SDL_FreeSurface(surface);
    return texture.id ? texture : white_;
}

Texture TextureCache::Upload(SDL_Surface* surface, bool mipmaps) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    const std::vector<unsigned char> pixels = PremultipliedRows(rgba);
    Texture texture = UploadPixels(pixels.data(), rgba->w, rgba->h, mipmaps);
    SDL_FreeSurface(rgba);
    return texture;
}

void TextureCache::Release(Texture& texture) {
    if (texture.id) glDeleteTextures(1, &texture.id);
    texture = {};
}

}
