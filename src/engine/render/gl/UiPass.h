#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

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
class UiPass {
public:
    using RenderTextures = std::map<int, std::unique_ptr<RenderTarget>>;

    UiPass(TextureCache& textures, TextRenderer& text, NineSliceTable& nineSlices);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // targetSize: the frame in pixels, which the items' screen corners are given in.
    int Draw(const std::vector<UiDrawItem>& items, const glm::vec2& targetSize, const RenderTextures& renderTextures);

private:
    void AddImage(const UiDrawItem& item);
    void AddRawImage(const UiDrawItem& item, const RenderTextures& renderTextures);
    void AddText(const UiDrawItem& item);
    // Maps triangles in the item's own space to the frame; snapping moves them onto whole pixels.
    void Emit(const UiDrawItem& item, const std::vector<UiVertex>& triangles, unsigned texture, bool snap = false);
    int Submit();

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
};

}
