/*
 * Measures text by opening a font at one base size and scaling the result to the size asked for.
 * Both measures go through Font, which finds the file under the content root and keeps the handle,
 * or the failure, in one shared map. Where no font is available they fall back on fixed ratios, so
 * layout still gets numbers. Reset empties the map, and the next measure looks the files up again.
 */
#include "engine/ui/FontMetrics.h"

#include <map>

#include <SDL_ttf.h>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Fonts are opened at one size and their measures scaled to the size asked for.
constexpr int kBaseSize = 100;

// Opened fonts by file, null when the file is missing or broken. Left open at exit: the font
// library may already be shut down by then.
std::map<std::string, TTF_Font*>& Fonts() {
    static auto* fonts = new std::map<std::string, TTF_Font*>;
    return *fonts;
}

TTF_Font* Open(const std::string& file) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("[UI] font library failed to start: ") + TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), kBaseSize);
    if (!font) Log::Error("[UI] cannot open font " + file + ": " + TTF_GetError());
    return font;
}

TTF_Font* Font(bool bold) {
    const std::string item = bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans";
    // The root is part of the key, so a change of content root looks the font up afresh.
    const std::string key = ContentStore::Root() + "/" + item;
    auto& fonts = Fonts();
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const auto file = ContentStore::FindFile(item);
    TTF_Font* font = file ? Open(*file) : nullptr;
    // Null is stored too: a missing or broken font is searched for and logged once, not at every
    // measure.
    fonts[key] = font;
    return font;
}

int CodePoints(const std::string& utf8) {
    int count = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte "é" counts as one.
    for (const unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}
}

float FontMetrics::TextWidth(const std::string& utf8, int fontSize, bool bold) {
    if (utf8.empty()) return 0.0f;
    const float size = static_cast<float>(fontSize);
    int width = 0, height = 0;
    // A width of 250 at the base size gives 100 at size 40.
    if (TTF_Font* font = Font(bold); font && TTF_SizeUTF8(font, utf8.c_str(), &width, &height) == 0)
        return static_cast<float>(width) * size / kBaseSize;
    return kEstimatedAdvance * size * static_cast<float>(CodePoints(utf8));
}

float FontMetrics::LineHeight(int fontSize, bool bold) {
    const float size = static_cast<float>(fontSize);
    if (TTF_Font* font = Font(bold)) return static_cast<float>(TTF_FontLineSkip(font)) * size / kBaseSize;
    return kEstimatedLineHeight * size;
}

bool FontMetrics::HasFont(bool bold) { return Font(bold) != nullptr; }

void FontMetrics::Reset() {
    // Closing a font needs the library running; after its shutdown the handles are just dropped.
    for (auto& [path, font] : Fonts())
        if (font && TTF_WasInit()) TTF_CloseFont(font);
    Fonts().clear();
}

}
