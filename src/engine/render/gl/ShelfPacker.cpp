#include "engine/render/gl/ShelfPacker.h"

namespace engine {

namespace {
// A shelf takes rectangles down to this share of its height, so tall shelves are not filled
// with much lower lines.
constexpr float kLowestShare = 0.7f;
}

std::optional<glm::ivec2> ShelfPacker::Place(int width, int height) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_) return std::nullopt;
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_) {
        const bool fits = height <= shelf.height && static_cast<float>(height) >= kLowestShare * shelf.height &&
                          shelf.used + width <= width_;
        if (fits && (!best || shelf.height < best->height)) best = &shelf;
    }
    if (!best) {
        if (top_ + height > height_) return std::nullopt;
        shelves_.push_back({top_, height, 0});
        top_ += height;
        best = &shelves_.back();
    }
    const glm::ivec2 corner(best->used, best->y);
    best->used += width;
    return corner;
}

}
