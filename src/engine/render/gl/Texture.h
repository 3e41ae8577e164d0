#pragma once

namespace engine {

// A GL texture with premultiplied alpha, rows bottom-up (v = 0 is the picture's bottom edge).
struct Texture {
    unsigned id = 0;
    int width = 0;
    int height = 0;
};

}
