#pragma once

namespace engine {

// What a pass handed the GPU.
struct DrawStats {
    int calls = 0;
    int triangles = 0;

    DrawStats& operator+=(const DrawStats& other) {
        calls += other.calls;
        triangles += other.triangles;
        return *this;
    }
};

}
