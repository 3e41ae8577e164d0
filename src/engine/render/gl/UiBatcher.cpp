/*
 * Gathers elements into groups by texture, then lays the groups end to end in one vertex array.
 * Add bounds each element and asks GroupFor where it may go; Finish packs the groups in order.
 * Clear must run before a new set of elements, or they join the old ones. Only the first used_
 * entries of groups_ are live.
 */
#include "engine/render/gl/UiBatcher.h"

#include <glm/common.hpp>

namespace engine {

// The comparisons are strict, so elements that merely share an edge do not overlap and can still
// batch.
bool UiBatcher::Box::Overlaps(const Box& other) const {
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
}

bool UiBatcher::Group::Overlaps(const Box& box) const {
    for (const Box& other : boxes)
        if (other.Overlaps(box)) return true;
    return false;
}

void UiBatcher::Clear() {
    for (size_t i = 0; i < used_; ++i) {
        groups_[i].vertices.clear();
        groups_[i].boxes.clear();
    }
    used_ = 0;
}

void UiBatcher::Add(unsigned texture, const std::vector<Vertex>& triangles) {
    if (triangles.empty()) return;
    Box box{triangles[0].position, triangles[0].position};
    for (const Vertex& v : triangles) {
        box.min = glm::min(box.min, v.position);
        box.max = glm::max(box.max, v.position);
    }
    Group& group = GroupFor(texture, box);
    group.vertices.insert(group.vertices.end(), triangles.begin(), triangles.end());
    // One box per element instead of a union leaves the gaps between elements free.
    group.boxes.push_back(box);
}

// Walks back from the latest group: the first one with the texture takes the element, unless a
// group on the way overlaps it; then it opens a new group on top.
UiBatcher::Group& UiBatcher::GroupFor(unsigned texture, const Box& box) {
    // With groups A then B, a new A element clear of B joins the first; one overlapping B opens a
    // third group.
    for (size_t i = used_; i-- > 0;) {
        Group& group = groups_[i];
        if (group.texture == texture) return group;
        if (group.Overlaps(box)) break;
    }
    if (used_ == groups_.size()) groups_.emplace_back();
    Group& group = groups_[used_++];
    group.texture = texture;
    return group;
}

const std::vector<UiBatcher::Draw>& UiBatcher::Finish() {
    packed_.clear();
    draws_.clear();
    for (size_t i = 0; i < used_; ++i) {
        const Group& group = groups_[i];
        draws_.push_back({group.texture, packed_.size(), group.vertices.size()});
        packed_.insert(packed_.end(), group.vertices.begin(), group.vertices.end());
    }
    return draws_;
}

}
