/*
 * Renders lines of text with SDL_ttf, packs their coverage into atlas textures and caches them by
 * weight, rounded size and text. On a miss, Get() sets the font, pads and flips the picture, finds
 * a page and uploads the block; on a hit it only renews the entry's frame stamp. EndFrame()
 * advances the frame counter behind those stamps and evicts what has gone unused. Get(),
 * EndFrame() and the destructor need the GL context current.
 */
#include "engine/render/gl/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlProfile.h"
#include "engine/render/gl/TextureCache.h"

namespace engine {

namespace {
// Neighbouring steps differ by a factor of 2^(1/24), about 3%.
constexpr float kSizeStepsPerOctave = 24.0f;
constexpr int kMaxRenderedSize = 400;
// Counted in EndFrame() calls: a line goes at the 181st call after its last use.
constexpr long kKeepUnusedFrames = 180;
constexpr int kPadding = 1;  // clear texels around each line, so filtering never reads a neighbour

// The surface's alpha with a clear border, last row first.
std::vector<unsigned char> PaddedCoverage(SDL_Surface* surface) {
    // In this format alpha is the fourth byte of a pixel on either byte order, which the copy
    // below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    const int width = rgba->w + 2 * kPadding;
    const int height = rgba->h + 2 * kPadding;
    std::vector<unsigned char> coverage(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* source = static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        // Flips the rows inside the border: with 3 text rows the block has 5, source row 0 lands
        // in row 3, row 2 in row 1, and rows 0 and 4 stay clear.
        unsigned char* target = coverage.data() + static_cast<size_t>(height - 1 - kPadding - y) * width + kPadding;
        for (int x = 0; x < rgba->w; ++x) target[x] = source[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return coverage;
}

// Into the bound page; without swizzles the page is RGBA and the coverage goes into every channel.
void UploadCoverage(const glm::ivec2& corner, int width, int height, const std::vector<unsigned char>& coverage) {
    if (GlProfile::HasTextureSwizzle()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, width, height, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
        return;
    }
    std::vector<unsigned char> rgba(coverage.size() * 4);
    // A coverage of 128 becomes (128, 128, 128, 128), which is half-transparent white once
    // premultiplied.
    for (size_t i = 0; i < coverage.size(); ++i) std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, coverage[i]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// A coverage-only page that samples as premultiplied white.
Texture NewPage(int width, int height) {
    Texture texture{0, width, height};
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    if (GlProfile::HasTextureSwizzle()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        // All four channels read the red one, so shaders see the same values as from the RGBA page
        // below at a quarter of the memory.
        for (GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A})
            glTexParameteri(GL_TEXTURE_2D, channel, GL_RED);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return texture;
}
}

TextRenderer::~TextRenderer() {
    for (Page& page : pages_) TextureCache::Release(page.texture);
    // Fonts may only be closed while SDL_ttf is still running.
    if (TTF_WasInit())
        for (Face& face : faces_)
            if (face.font) TTF_CloseFont(face.font);
}

int TextRenderer::RenderedSize(float pixelSize) {
    // Written as a negation so that NaN is refused as well.
    if (!(pixelSize >= 1.0f)) return 0;
    // Rounds on a logarithmic scale: 98, 99 and 100 all land on step 159 and give 99, while 101
    // lands on step 160 and gives 102.
    const float steps = std::round(std::log2(pixelSize) * kSizeStepsPerOctave) / kSizeStepsPerOctave;
    return std::clamp(static_cast<int>(std::lround(std::exp2(steps))), 1, kMaxRenderedSize);
}

TTF_Font* TextRenderer::Font(bool bold, int size) {
    Face& face = faces_[bold ? 1 : 0];
    if (!face.opened) {
        // Set before the attempt, so a font that failed to open is not tried again for every line.
        face.opened = true;
        if (TTF_WasInit() || TTF_Init() == 0) {
            const auto file = ContentStore::FindFile(bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans");
            face.font = file ? TTF_OpenFont(file->c_str(), size) : nullptr;
        }
        if (face.font) {
            TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
            face.size = size;
        } else if (!fontMissingLogged_) {
            fontMissingLogged_ = true;
            Log::Error(std::string("[Render] the text font could not be opened; texts are not drawn: ") + TTF_GetError());
        }
    }
    // The face is shared by all sizes of its weight; face.size changes only after success, so a
    // failed change is tried again next time.
    if (face.font && face.size != size) {
        if (TTF_SetFontSize(face.font, size) != 0) {
            Log::Error("[Render] the text font cannot be set to " + std::to_string(size) + " pixels: " + TTF_GetError());
            return nullptr;
        }
        face.size = size;
    }
    return face.font;
}

TextRenderer::Page* TextRenderer::PageFor(int width, int height, glm::ivec2& corner) {
    for (Page& page : pages_)
        if (const auto placed = page.packer.Place(width, height)) {
            corner = *placed;
            return &page;
        }
    // Each side grows on its own: a block of 1502 x 32 gets a page of 1502 x 1024, whose remaining
    // height can still take other lines.
    const bool oversized = width > kPageSize || height > kPageSize;
    const int pageWidth = oversized ? width : kPageSize, pageHeight = oversized ? height : kPageSize;
    // Entries keep pointers to their page, which stay valid because a list never moves its
    // elements.
    Page& page = pages_.emplace_back(Page{NewPage(pageWidth, pageHeight), ShelfPacker(pageWidth, pageHeight)});
    if (!page.texture.id) {
        pages_.pop_back();
        return nullptr;
    }
    // Cannot come back empty: the new page is unused and at least as large as the block, whose
    // padding keeps both sides above zero.
    corner = *page.packer.Place(width, height);
    return &page;
}

const TextRenderer::Line* TextRenderer::Get(const std::string& utf8, float pixelSize, bool bold) {
    const int size = RenderedSize(pixelSize);
    if (utf8.empty() || size == 0) return nullptr;
    const auto key = std::make_tuple(bold, size, utf8);
    auto found = lines_.find(key);
    if (found == lines_.end()) {
        TTF_Font* font = Font(bold, size);
        SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
        // Failures are not cached, so the next call for this line tries again.
        if (!surface) return nullptr;
        const int width = surface->w, height = surface->h;
        const std::vector<unsigned char> coverage = PaddedCoverage(surface);
        SDL_FreeSurface(surface);
        const int blockWidth = width + 2 * kPadding, blockHeight = height + 2 * kPadding;
        glm::ivec2 corner(0);
        Page* page = coverage.empty() ? nullptr : PageFor(blockWidth, blockHeight, corner);
        if (!page) return nullptr;
        glBindTexture(GL_TEXTURE_2D, page->texture.id);
        // Coverage rows are packed single bytes, so with GL's default alignment of 4 a row of 101
        // bytes would be read as 104 and the text would slant.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        UploadCoverage(corner, blockWidth, blockHeight, coverage);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const glm::vec2 pageSize(static_cast<float>(page->texture.width), static_cast<float>(page->texture.height));
        Line line;
        line.texture = page->texture.id;
        // The border is left out: 98 x 20 texels of text in a block at (0, 0) of a 1024 page span
        // (1, 1) to (99, 21), each divided by 1024.
        line.uvMin = glm::vec2(corner + kPadding) / pageSize;
        line.uvMax = glm::vec2(corner + kPadding + glm::ivec2(width, height)) / pageSize;
        line.width = width;
        line.height = height;
        line.renderedSize = size;
        // Counted once per cached entry and taken back on eviction; EndFrame() deletes a page when
        // this reaches zero.
        ++page->lines;
        found = lines_.emplace(key, Entry{line, page, frame_}).first;
    }
    found->second.lastUsed = frame_;
    // Map nodes stay put, so the pointer holds until EndFrame() evicts this entry.
    return &found->second.line;
}

void TextRenderer::EndFrame() {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame_ - it->second.lastUsed > kKeepUnusedFrames) {
            --it->second.page->lines;
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the eviction above, so a page emptied just now goes in the same call and no entry
    // still points to it. This is the only way atlas space is regained, since the packer never
    // frees single blocks.
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->lines == 0) {
            TextureCache::Release(it->texture);
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
}

}
