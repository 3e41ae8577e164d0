#pragma once
#include <map>
#include <string>

#include "engine/render/gl/Texture.h"

namespace engine {

// Pictures by content path ("Sprites/UI/coin"), loaded from PNG once. A missing or broken picture
// is logged once and answered with the plain white texture.
// A picture drawn small is held from one of its smaller mipmap levels (level n halves each side n
// times) and loaded again with more pixels when it is drawn larger; its texture keeps its id and
// the file's width and height whatever level it holds.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture with all its pixels.
    const Texture& Get(const std::string& path) { return Get(path, 0); }
    // The picture holding at least the pixels of the given level.
    const Texture& Get(const std::string& path, int level);
    const Texture& White() const { return white_; }

    // The coarsest level that draws exactly as the whole picture does where a screen pixel spans
    // this many of the picture's pixels: the sampler reads no finer level there.
    static int LevelFor(float texelsPerPixel);
    static void Release(Texture& texture);

private:
    struct Held {
        Texture texture;
        int level = 0;
    };
    // Decodes the file and makes (or remakes) the held texture from the level; false, with the
    // reason when there is one, when the file cannot be read.
    bool Load(const std::string& path, int level, Held& held, std::string& why) const;

    Texture white_;
    std::map<std::string, Held> textures_;
};

}
