/*
 * Owns an offscreen framebuffer with a colour texture and, if asked for, a depth buffer. Ensure
 * creates it or replaces it on a size change and has to succeed before Bind or ReadPixels is of
 * use; Release returns it to the empty state.
 */
#include "engine/render/gl/RenderTarget.h"

#include <cstring>

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine {

RenderTarget::~RenderTarget() { Release(); }

// Resetting the ids and size makes a second call harmless and makes the next Ensure build afresh.
void RenderTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_.id) glDeleteTextures(1, &color_.id);
    framebuffer_ = depth_ = 0;
    color_ = {};
}

bool RenderTarget::Ensure(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // A matching size keeps the contents; a new size discards them along with the old texture id.
    if (framebuffer_ && color_.width == width && color_.height == height) return true;
    Release();
    color_ = {0, width, height};
    glGenTextures(1, &color_.id);
    glBindTexture(GL_TEXTURE_2D, color_.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.id, 0);
    if (withDepth_) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Leaves the default framebuffer bound, whatever was bound before, so callers must bind their
    // target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("[Render] offscreen target of " + std::to_string(width) + "x" + std::to_string(height) +
                   " could not be created");
        // Drops the partial objects, so a later call with the same size tries again instead of
        // taking the early return.
        Release();
    }
    return complete;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The viewport is not restored afterwards; whoever draws next to another target sets their
    // own.
    glViewport(0, 0, color_.width, color_.height);
}

std::vector<unsigned char> RenderTarget::ReadPixels() const {
    const auto rowBytes = static_cast<size_t>(color_.width) * 4;
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<size_t>(color_.height));
    if (!framebuffer_) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, color_.width, color_.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<unsigned char> topDown(bottomUp.size());
    // GL returns the bottom row first, so rows are copied in reverse: with height 3, row 0 comes
    // from row 2.
    for (int y = 0; y < color_.height; ++y)
        std::memcpy(topDown.data() + static_cast<size_t>(y) * rowBytes,
                    bottomUp.data() + static_cast<size_t>(color_.height - 1 - y) * rowBytes, rowBytes);
    return topDown;
}

}
