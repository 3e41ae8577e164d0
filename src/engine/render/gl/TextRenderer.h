#pragma once
#include <list>
#include <map>
#include <string>
#include <tuple>

#include <glm/vec2.hpp>

#include "engine/render/gl/ShelfPacker.h"
#include "engine/render/gl/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Lines of text rendered with the shipped fonts into shared atlas pages (coverage only, drawn as
// premultiplied white and tinted), so that many labels go out in one draw. Sizes are rounded to a
// few percent so that a growing label does not render every frame.
class TextRenderer {
public:
    struct Line {
        unsigned texture = 0;  // the atlas page
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        int width = 0;  // in texels
        int height = 0;
        int renderedSize = 0;  // the font size in pixels the line was rendered at
    };

    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Null for an empty line, a size below one pixel or a missing font.
    const Line* Get(const std::string& utf8, float pixelSize, bool bold);
    // Drops lines that were not drawn for a while, and pages left without lines.
    void EndFrame();
    static int RenderedSize(float pixelSize);

private:
    static constexpr int kPageSize = 1024;

    struct Page {
        Texture texture;
        ShelfPacker packer;
        int lines = 0;
    };
    struct Entry {
        Line line;
        Page* page = nullptr;
        long lastUsed = 0;
    };

    // The weight's one font, set to the size: a face renders every size, so each weight opens once.
    TTF_Font* Font(bool bold, int size);
    // A page with room for the block, opened when none has it; lines wider than a page get one of their own.
    Page* PageFor(int width, int height, glm::ivec2& corner);

    std::map<std::tuple<bool, int, std::string>, Entry> lines_;
    std::list<Page> pages_;
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;
        bool opened = false;
    };
    Face faces_[2];  // regular, bold
    bool fontMissingLogged_ = false;
    long frame_ = 0;
};

}
