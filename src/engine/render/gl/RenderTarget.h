#pragma once
#include <vector>

#include "engine/render/gl/Texture.h"

namespace engine {

// An offscreen framebuffer: a colour texture (premultiplied RGBA) and, unless left out, a depth
// buffer (flat layers such as the interface's have no use for one).
class RenderTarget {
public:
    explicit RenderTarget(bool withDepth = true) : withDepth_(withDepth) {}
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size changed; false when the GL refuses the framebuffer.
    bool Ensure(int width, int height);
    // Draws into this target over its whole size.
    void Bind() const;
    const Texture& Color() const { return color_; }
    int Width() const { return color_.width; }
    int Height() const { return color_.height; }
    bool Ready() const { return framebuffer_ != 0; }
    unsigned Framebuffer() const { return framebuffer_; }
    // RGBA rows, top row first.
    std::vector<unsigned char> ReadPixels() const;

private:
    void Release();

    bool withDepth_ = true;
    unsigned framebuffer_ = 0;
    unsigned depth_ = 0;
    Texture color_;
};

}
