#pragma once

namespace engine {

// What the current GL context offers: desktop OpenGL 3.3 core, or OpenGL ES 3.0 in the browser
// (WebGL 2), which lacks texture swizzles. Asked once a context is current; the answer is kept.
class GlProfile {
public:
    static bool IsEs();
    static bool HasTextureSwizzle() { return !IsEs(); }
};

}
