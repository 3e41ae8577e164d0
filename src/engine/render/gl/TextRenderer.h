#pragma once
#include <map>
#include <string>
#include <tuple>

#include "engine/render/gl/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Lines of text rendered white with the shipped fonts, cached as textures and tinted when drawn.
// Sizes are rounded to a few percent so that a growing label does not render every frame.
class TextRenderer {
public:
    struct Line {
        Texture texture;
        int renderedSize = 0;  // the font size in pixels the texture was rendered at
    };

    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Null for an empty line, a size below one pixel or a missing font.
    const Line* Get(const std::string& utf8, float pixelSize, bool bold);
    // Drops lines that were not drawn for a while.
    void EndFrame();
    static int RenderedSize(float pixelSize);

private:
    struct Entry {
        Line line;
        long lastUsed = 0;
    };

    TTF_Font* Font(bool bold, int size);

    std::map<std::tuple<bool, int, std::string>, Entry> lines_;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    bool fontMissingLogged_ = false;
    long frame_ = 0;
};

}
