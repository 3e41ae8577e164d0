#pragma once
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// Places rectangles in a page row by row: a shelf is as tall as the first rectangle put
// on it and takes later ones up to that height. Space is never given back; the page is dropped
// as a whole.
class ShelfPacker {
public:
    ShelfPacker(int width, int height) : width_(width), height_(height) {}

    // The lower-left corner given to the rectangle, or nothing when the page has no room for it.
    std::optional<glm::ivec2> Place(int width, int height);

private:
    struct Shelf {
        int y, height, used;
    };

    int width_;
    int height_;
    int top_ = 0;  // where the next shelf starts
    std::vector<Shelf> shelves_;
};

}
