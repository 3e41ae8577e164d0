#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl/DrawStats.h"
#include "engine/render/gl/Shader.h"
#include "engine/render/gl/UiBatcher.h"
#include "engine/render/gl/UiGeometry.h"

namespace engine {

class NineSliceTable;
class RenderTarget;
class TextRenderer;
class TextureCache;
struct Texture;
struct UiDrawItem;

// Draws the interface's draw list over the frame: images (simple, sliced, filled), raw images
// (pictures or render textures) and texts, tinted by their colour. Items that share a texture go
// out in one draw call wherever the draw order allows (see UiBatcher). Items under a mask are cut to
// its rectangle.
// The interface is drawn into a layer of its own, which is laid over the frame in one call. Only
// the part of the layer where elements changed is drawn again (all of it when elements came or
// went, or when it shows a render texture, whose picture may change any frame).
class UiPass {
public:
    using RenderTextures = std::map<int, std::unique_ptr<RenderTarget>>;

    UiPass(TextureCache& textures, TextRenderer& text, NineSliceTable& nineSlices);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // targetSize: the frame in pixels, which the items' screen corners are given in.
    DrawStats Draw(const std::vector<UiDrawItem>& items, const glm::vec2& targetSize, const RenderTextures& renderTextures);

private:
    void AddImage(const UiDrawItem& item);
    void AddRawImage(const UiDrawItem& item, const RenderTextures& renderTextures);
    void AddText(const UiDrawItem& item);
    // The picture's texture holding the pixels that the item's triangles show: the level nearest
    // to their size on screen, and no coarser than the window's level.
    unsigned Detailed(const UiDrawItem& item, const Texture& texture, const std::vector<UiVertex>& triangles);
    // Maps triangles in the item's own space to the frame; snapping moves them onto whole pixels.
    void Emit(const UiDrawItem& item, const std::vector<UiVertex>& triangles, unsigned texture, bool snap = false);
    DrawStats Submit();
    // Layer pixels (x, y, width, height from the lower-left corner) whose elements changed since
    // the layer was drawn; the whole layer when elements came or went.
    glm::ivec4 ChangedArea() const;
    // Draws the batches into that area of the layer and notes the tiles they touch; leaves the
    // layer bound.
    DrawStats DrawLayer(const glm::ivec4& area);
    void CoverTiles();
    DrawStats Composite();

    TextureCache& textures_;
    TextRenderer& text_;
    NineSliceTable& nineSlices_;
    Shader shader_;
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    glm::vec2 targetSize_{1.0f};
    UiBatcher batcher_;
    std::vector<UiBatcher::Vertex> mapped_;  // screen pixels until mapped to the frame
    std::vector<UiBatcher::Vertex> clipped_;
    std::vector<UiVertex> scratch_;
    std::set<std::string> unslicedSprites_;
    std::unique_ptr<RenderTarget> layer_;
    bool showsRenderTexture_ = false;
    bool layerValid_ = false;
    // One element's triangles as drawn: its texture, bounding box (normalised device coordinates)
    // and a digest of its vertices.
    struct Element {
        unsigned texture;
        glm::vec2 min, max;
        uint64_t digest;
        bool operator==(const Element&) const = default;
    };
    std::vector<Element> elements_;       // this frame's
    std::vector<Element> layerElements_;  // what the layer holds
    std::vector<UiBatcher::Vertex> cover_;  // quads over the layer's tiles that hold anything
};

}
