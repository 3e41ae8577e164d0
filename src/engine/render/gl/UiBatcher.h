#pragma once
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

// Groups the interface's triangles into as few draws as the draw order allows. An element may join
// an earlier draw with its texture when nothing drawn since then overlaps it, so wherever two
// elements overlap the later one still ends up on top.
class UiBatcher {
public:
    struct Vertex {
        glm::vec2 position;  // normalised device coordinates
        glm::vec2 uv;
        glm::vec4 color;     // premultiplied
    };
    struct Draw {
        unsigned texture;
        size_t first;  // in Vertices()
        size_t count;
    };

    void Clear();
    // One element's triangles, in draw order.
    void Add(unsigned texture, const std::vector<Vertex>& triangles);
    // The draws in order, their vertices packed into Vertices().
    const std::vector<Draw>& Finish();
    const std::vector<Vertex>& Vertices() const { return packed_; }
    // The draws of the last Finish.
    const std::vector<Draw>& Draws() const { return draws_; }

private:
    struct Box {
        glm::vec2 min, max;
        bool Overlaps(const Box& other) const;
    };
    struct Group {
        unsigned texture = 0;
        std::vector<Vertex> vertices;
        std::vector<Box> boxes;
        bool Overlaps(const Box& box) const;
    };

    Group& GroupFor(unsigned texture, const Box& box);

    std::vector<Group> groups_;  // kept across frames for their capacity
    size_t used_ = 0;
    std::vector<Vertex> packed_;
    std::vector<Draw> draws_;
};

}
