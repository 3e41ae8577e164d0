#pragma once
#include <map>
#include <string>

#include "engine/render/gl/Texture.h"

struct SDL_Surface;

namespace engine {

// Pictures by content path ("Sprites/UI/coin"), loaded from PNG once. A missing or broken picture
// is logged once and answered with the plain white texture.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const Texture& Get(const std::string& path);
    const Texture& White() const { return white_; }

    // Uploads a surface of any format: premultiplied, flipped bottom-up, with mipmaps when asked.
    static Texture Upload(SDL_Surface* surface, bool mipmaps);
    static void Release(Texture& texture);

private:
    Texture Load(const std::string& path) const;

    Texture white_;
    std::map<std::string, Texture> textures_;
};

}
