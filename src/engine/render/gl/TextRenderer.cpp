#include "engine/render/gl/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/render/gl/TextureCache.h"

namespace engine {

namespace {
constexpr float kSizeStepsPerOctave = 24.0f;
constexpr int kMaxRenderedSize = 400;
constexpr long kKeepUnusedFrames = 180;
}

TextRenderer::~TextRenderer() {
    for (auto& [key, entry] : lines_) TextureCache::Release(entry.line.texture);
    if (TTF_WasInit())
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
}

int TextRenderer::RenderedSize(float pixelSize) {
    if (!(pixelSize >= 1.0f)) return 0;
    const float steps = std::round(std::log2(pixelSize) * kSizeStepsPerOctave) / kSizeStepsPerOctave;
    return std::clamp(static_cast<int>(std::lround(std::exp2(steps))), 1, kMaxRenderedSize);
}

TTF_Font* TextRenderer::Font(bool bold, int size) {
    const auto key = std::make_pair(bold, size);
    if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    TTF_Font* font = nullptr;
    if (TTF_WasInit() || TTF_Init() == 0) {
        const auto file = ContentStore::FindFile(bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans");
        font = file ? TTF_OpenFont(file->c_str(), size) : nullptr;
    }
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    else if (!fontMissingLogged_) {
        fontMissingLogged_ = true;
        Log::Error(std::string("[Render] the text font could not be opened; texts are not drawn: ") + TTF_GetError());
    }
    fonts_[key] = font;
    return font;
}

const TextRenderer::Line* TextRenderer::Get(const std::string& utf8, float pixelSize, bool bold) {
    const int size = RenderedSize(pixelSize);
    if (utf8.empty() || size == 0) return nullptr;
    const auto key = std::make_tuple(bold, size, utf8);
    auto found = lines_.find(key);
    if (found == lines_.end()) {
        TTF_Font* font = Font(bold, size);
        SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
        if (!surface) return nullptr;
        Entry entry{{TextureCache::Upload(surface, false), size}, frame_};
        SDL_FreeSurface(surface);
        found = lines_.emplace(key, entry).first;
    }
    found->second.lastUsed = frame_;
    return found->second.line.texture.id ? &found->second.line : nullptr;
}

void TextRenderer::EndFrame() {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame_ - it->second.lastUsed > kKeepUnusedFrames) {
            TextureCache::Release(it->second.line.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}
