#include "engine/render/gl/MeshBatch.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/gl/MeshShapes.h"

namespace engine {

namespace {
// A long sliver halves its longest edge this many times at most.
constexpr int kMaxSplitDepth = 12;
constexpr uint32_t kUnused = UINT32_MAX;
// Within this distance of the eye (world units) the light spacing holds as it is.
constexpr float kNearSplit = 20.0f;

uint32_t PackColor(const glm::vec4& color) {
    auto channel = [](float value, int shift) {
        return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)) << shift;
    };
    return channel(color.r, 0) | channel(color.g, 8) | channel(color.b, 16) | channel(color.a, 24);
}

MeshBatch::Vertex Midpoint(const MeshBatch::Vertex& a, const MeshBatch::Vertex& b) {
    MeshBatch::Vertex m = a;
    m.position = 0.5f * (a.position + b.position);
    const glm::vec3 normal = a.normal + b.normal;
    m.normal = glm::dot(normal, normal) > 1e-12f ? glm::normalize(normal) : a.normal;
    return m;
}

float LengthSquared(const glm::vec3& v) { return glm::dot(v, v); }
}

void MeshBatch::Clear() {
    parts_.clear();
    vertices_.clear();
    indices_.clear();
}

void MeshBatch::Add(const Part& part) { parts_.push_back(part); }

void MeshBatch::Build(const glm::vec3& eye) {
    eye_ = eye;
    vertices_.clear();
    indices_.clear();
    std::stable_sort(parts_.begin(), parts_.end(), [](const Part& a, const Part& b) { return a.order < b.order; });
    for (const Part& part : parts_) Append(part);
}

void MeshBatch::Append(const Part& part) {
    const uint32_t color = PackColor(part.color);
    const float lit = part.lit ? 1.0f : 0.0f;
    scratch_.clear();
    for (const MeshVertex& v : part.mesh->vertices) {
        const glm::vec3 normal = part.normalMatrix * v.normal;
        scratch_.push_back({glm::vec3(part.model * glm::vec4(v.position, 1.0f)),
                            glm::dot(normal, normal) > 1e-20f ? glm::normalize(normal) : normal, color,
                            part.emission, lit});
    }
    const std::vector<uint32_t>& indices = part.mesh->indices;
    const bool splits = part.lit && lightSpacing_ > 0.0f;
    // Only vertices of triangles that are kept go out.
    remap_.assign(scratch_.size(), kUnused);
    auto keep = [this](uint32_t index) {
        if (remap_[index] == kUnused) {
            remap_[index] = static_cast<uint32_t>(vertices_.size());
            vertices_.push_back(scratch_[index]);
        }
        return remap_[index];
    };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // A mirroring transform turns the corners round; they are put back so every part winds alike.
        const uint32_t ia = indices[i], ib = indices[part.mirrored ? i + 2 : i + 1], ic = indices[part.mirrored ? i + 1 : i + 2];
        const Vertex& a = scratch_[ia];
        const Vertex& b = scratch_[ib];
        const Vertex& c = scratch_[ic];
        if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), eye_ - a.position) <= 0.0f) continue;
        if (splits && (TooLong(a, b) || TooLong(b, c) || TooLong(c, a)))
            Split(a, b, c, 0);
        else
            indices_.insert(indices_.end(), {keep(ia), keep(ib), keep(ic)});
    }
}

// Far from the eye a span covers less of the screen, so the spacing grows with the distance.
bool MeshBatch::TooLong(const Vertex& a, const Vertex& b) const {
    const glm::vec3 middle = 0.5f * (a.position + b.position);
    const float spacing = lightSpacing_ * std::max(1.0f, glm::length(middle - eye_) / kNearSplit);
    return LengthSquared(b.position - a.position) > spacing * spacing;
}

// Halves the longest edge that is too long until none is. Whether an edge is too long depends on
// the edge alone, so neighbours halve a shared edge alike, at the same midpoint: the split surface
// has no cracks.
void MeshBatch::Split(const Vertex& a, const Vertex& b, const Vertex& c, int depth) {
    const float ab = TooLong(a, b) ? LengthSquared(b.position - a.position) : 0.0f;
    const float bc = TooLong(b, c) ? LengthSquared(c.position - b.position) : 0.0f;
    const float ca = TooLong(c, a) ? LengthSquared(a.position - c.position) : 0.0f;
    const float longest = std::max({ab, bc, ca});
    if (depth >= kMaxSplitDepth || longest == 0.0f) {
        Emit(a, b, c);
        return;
    }
    if (longest == ab) {
        const Vertex m = Midpoint(a, b);
        Split(a, m, c, depth + 1);
        Split(m, b, c, depth + 1);
    } else if (longest == bc) {
        const Vertex m = Midpoint(b, c);
        Split(a, b, m, depth + 1);
        Split(a, m, c, depth + 1);
    } else {
        const Vertex m = Midpoint(c, a);
        Split(a, b, m, depth + 1);
        Split(m, b, c, depth + 1);
    }
}

void MeshBatch::Emit(const Vertex& a, const Vertex& b, const Vertex& c) {
    const auto first = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), {a, b, c});
    indices_.insert(indices_.end(), {first, first + 1, first + 2});
}

}
