/*
 * Draws the interface into an offscreen layer that is repainted only where it changed, then blends
 * that layer over the frame. Draw runs the items through the Add methods and Emit, which fill
 * batcher_ with triangles and elements_ with a bound and digest for each. ChangedArea compares
 * elements_ with layerElements_, the list the layer was last painted from; DrawLayer repaints that
 * area and Composite lays the covered tiles over the caller's target. Submit draws to whatever
 * target is bound, so it serves both the layer and the direct path. scratch_, mapped_ and clipped_
 * are work buffers overwritten by each element.
 */
#include "engine/render/gl/UiPass.h"

#include <cmath>
#include <cstddef>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/gl/NineSliceTable.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/TextRenderer.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiClipper.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Emit and CoverTiles already produce device coordinates, so no matrix is needed.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Vertex colours are premultiplied to suit the blend in Submit; Composite sends white, which
// passes the layer's texels through unchanged.
const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Smaller tiles would blend fewer empty pixels but make more quads.
constexpr int kTile = 32;  // pixels of the layer per side of a tile

// The framebuffer and viewport being drawn into, to come back to after drawing elsewhere.
struct BoundTarget {
    GLint framebuffer = 0;
    GLint viewport[4] = {};

    static BoundTarget Current() {
        BoundTarget target;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target.framebuffer);
        glGetIntegerv(GL_VIEWPORT, target.viewport);
        return target;
    }
    void Bind() const {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

// FNV-1a over the vertices' bytes.
uint64_t Digest(const std::vector<UiBatcher::Vertex>& vertices) {
    // A vertex is eight floats with no padding between them, so equal vertices have equal bytes
    // and an unchanged element keeps its digest.
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(vertices.data());
    for (size_t i = 0; i < vertices.size() * sizeof(UiBatcher::Vertex); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The blend functions below use GL_ONE for the source, so alpha has to be multiplied in here: (1,
// 0.5, 0) at alpha 0.5 becomes (0.5, 0.25, 0, 0.5).
glm::vec4 Premultiplied(const Color& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// The level that holds every pixel a picture drawn at its own size shows in this window: the
// interface is laid out at its reference resolution and scaled to the window.
int WindowLevel(const UiDrawItem& item) {
    // At a scale of 0.5 one window pixel spans two picture pixels, so LevelFor gets 2. Without a
    // positive scale, level 0 keeps the whole picture.
    const float scale = item.canvas ? item.canvas->ScaleFactor() : item.screenScale;
    return scale > 0.0f ? TextureCache::LevelFor(1.0f / scale) : 0;
}

// Screen axes of one unit of the item's own space, from its corners.
void ItemAxes(const UiDrawItem& item, glm::vec2& origin, glm::vec2& axisX, glm::vec2& axisY) {
    // Corner 0 is the local origin, corner 1 lies along x and corner 3 along y. A side of zero
    // length has no direction to derive, so it falls back to an upright axis, with y negated
    // because local y runs up and screen y down.
    const auto& c = item.screenCorners;
    const glm::vec2 size = glm::abs(item.size);
    origin = c[0];
    axisX = size.x > 0.0f ? (c[1] - c[0]) / size.x : glm::vec2(item.screenScale, 0.0f);
    axisY = size.y > 0.0f ? (c[3] - c[0]) / size.y : glm::vec2(0.0f, -item.screenScale);
}
}

UiPass::UiPass(TextureCache& textures, TextRenderer& text, NineSliceTable& nineSlices)
    : textures_(textures),
      text_(text),
      nineSlices_(nineSlices),
      shader_("interface", kVertexShader, kFragmentShader),
      layer_(std::make_unique<RenderTarget>(false)) {
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    // glVertexAttribPointer records the buffer bound at that moment, so this bind must come before
    // the attribute setup. Later uploads refill the same buffer object, which keeps the layout
    // valid.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    using Vertex = UiBatcher::Vertex;
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

// Needs the GL context to be current, like every other call here.
UiPass::~UiPass() {
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

DrawStats UiPass::Draw(const std::vector<UiDrawItem>& items, const glm::vec2& targetSize,
                 const RenderTextures& renderTextures) {
    if (items.empty() || !shader_.Valid()) return {};
    // Emit divides by this size, so it is kept at one pixel or more.
    targetSize_ = glm::max(targetSize, glm::vec2(1.0f));
    batcher_.Clear();
    elements_.clear();
    showsRenderTexture_ = false;
    for (const UiDrawItem& item : items) {
        // Invisible items leave no element. When one fades out the element count changes, and
        // ChangedArea then repaints the whole layer.
        if (item.color.a <= 0.0f) continue;
        switch (item.kind) {
            case UiDrawItem::Kind::Image: AddImage(item); break;
            case UiDrawItem::Kind::RawImage: AddRawImage(item, renderTextures); break;
            case UiDrawItem::Kind::Text: AddText(item); break;
        }
    }
    // Finish must run before Submit, which reads its draws and vertices. With nothing to show, the
    // layer and the list describing it stay as they were and can still be reused later.
    if (batcher_.Finish().empty()) return {};
    const int width = static_cast<int>(targetSize_.x), height = static_cast<int>(targetSize_.y);
    // Tested before Ensure, while the layer still reports its old size.
    if (layer_->Width() != width || layer_->Height() != height) layerValid_ = false;
    // Recorded before the layer is touched and bound again after Ensure, so both the direct path
    // and Composite draw where the caller was drawing.
    const BoundTarget destination = BoundTarget::Current();
    const bool layered = layer_->Ensure(width, height);
    destination.Bind();
    if (!layered) return Submit();  // no layer: straight onto the frame
    if (!layerValid_) {
        // Laid pixel for pixel over the frame: the nearest texel is the exact one.
        glBindTexture(GL_TEXTURE_2D, layer_->Color().id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    DrawStats stats;
    const glm::ivec4 area = ChangedArea();
    // An unchanged interface skips the repaint and costs just the composite.
    if (area.z > 0 && area.w > 0) {
        stats = DrawLayer(area);
        destination.Bind();
    }
    stats += Composite();
    return stats;
}

glm::ivec4 UiPass::ChangedArea() const {
    const glm::ivec4 whole(0, 0, layer_->Width(), layer_->Height());
    // The elements are compared by position in the list, which needs equal counts. A render
    // texture can change its pixels while its element stays the same, so it forces a full repaint.
    if (!layerValid_ || showsRenderTexture_ || elements_.size() != layerElements_.size()) return whole;
    // The bounds start inverted, so they stay that way when no element differs, and the area comes
    // out empty.
    glm::vec2 low(2.0f), high(-2.0f);
    for (size_t i = 0; i < elements_.size(); ++i) {
        const Element& now = elements_[i];
        const Element& before = layerElements_[i];
        if (now == before) continue;
        // Old and new bounds both count: the old place has to be cleared and the new one painted.
        low = glm::min(low, glm::min(now.min, before.min));
        high = glm::max(high, glm::max(now.max, before.max));
    }
    if (low.x > high.x) return {0, 0, 0, 0};
    const glm::vec2 size(static_cast<float>(layer_->Width()), static_cast<float>(layer_->Height()));
    // Device coordinates become pixels, widened by one on each side and cut to the layer. On a
    // layer 800 wide, -0.5 to 0.5 gives pixels 199 to 601.
    const glm::ivec2 first = glm::max(glm::ivec2(glm::floor((low + 1.0f) * 0.5f * size)) - 1, 0);
    const glm::ivec2 last = glm::min(glm::ivec2(glm::ceil((high + 1.0f) * 0.5f * size)) + 1, glm::ivec2(size));
    return {first.x, first.y, last.x - first.x, last.y - first.y};
}

DrawStats UiPass::DrawLayer(const glm::ivec4& area) {
    layer_->Bind();
    glEnable(GL_SCISSOR_TEST);
    // The scissor limits the clear as well as the draws, so the full batch can be submitted while
    // pixels outside the area keep their old content.
    glScissor(area.x, area.y, area.z, area.w);
    // Transparent black leaves the frame untouched under the blend wherever nothing is drawn.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const DrawStats stats = Submit();
    // Left on, it would also cut the composite that follows.
    glDisable(GL_SCISSOR_TEST);
    // Recorded together with the painting, since the next ChangedArea must compare against what
    // the layer really holds.
    layerElements_ = elements_;
    layerValid_ = true;
    CoverTiles();
    return stats;
}

// The layer is laid over the frame only where it holds something, tile by tile.
void UiPass::CoverTiles() {
    // Rounded up so a partial tile at the edge counts: 100 pixels need 4 columns.
    const int columns = (layer_->Width() + kTile - 1) / kTile;
    const int rows = (layer_->Height() + kTile - 1) / kTile;
    std::vector<bool> covered(static_cast<size_t>(columns * rows), false);
    const glm::vec2 size(static_cast<float>(layer_->Width()), static_cast<float>(layer_->Height()));
    for (const Element& element : elements_) {
        const glm::vec2 low = element.min, high = element.max;
        // Bounds become tile indices, cut to the grid. An element wholly off the layer ends with
        // first beyond last and marks nothing.
        const glm::ivec2 first = glm::max(glm::ivec2(glm::floor((low + 1.0f) * 0.5f * size / float(kTile))), 0);
        const glm::ivec2 last =
            glm::min(glm::ivec2(glm::floor((high + 1.0f) * 0.5f * size / float(kTile))), glm::ivec2(columns - 1, rows - 1));
        for (int y = first.y; y <= last.y; ++y)
            for (int x = first.x; x <= last.x; ++x) covered[static_cast<size_t>(y * columns + x)] = true;
    }
    cover_.clear();
    const glm::vec4 white(1.0f);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns;) {
            if (!covered[static_cast<size_t>(y * columns + x)]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < columns && covered[static_cast<size_t>(y * columns + x)]) ++x;
            // One quad per run of covered tiles in a row, in layer texture coordinates.
            const glm::vec2 uvMin = glm::vec2(start, y) * float(kTile) / size;
            // The last tile can reach past the layer: on a width of 100, four tiles end at 1.28
            // and are cut to 1.
            const glm::vec2 uvMax = glm::min(glm::vec2(x, y + 1) * float(kTile) / size, glm::vec2(1.0f));
            // Position and texture coordinate come from the same value, so each layer texel lands
            // on its own pixel.
            const glm::vec2 a = uvMin * 2.0f - 1.0f, b = uvMax * 2.0f - 1.0f;
            const UiBatcher::Vertex corners[4] = {{a, uvMin, white},
                                                  {{b.x, a.y}, {uvMax.x, uvMin.y}, white},
                                                  {b, uvMax, white},
                                                  {{a.x, b.y}, {uvMin.x, uvMax.y}, white}};
            cover_.insert(cover_.end(), {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
        }
}

// cover_ survives from the last DrawLayer, so frames without a repaint reuse the same quads.
DrawStats UiPass::Composite() {
    if (cover_.empty()) return {};
    shader_.Use();
    shader_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The layer's colours already carry their alpha, so they are added as they are.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vertexArray_);
    // The vertex array does not hold the GL_ARRAY_BUFFER binding, so glBufferData needs the buffer
    // bound here. Submit shares this buffer, which is why the quads are uploaded each time.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cover_.size() * sizeof(UiBatcher::Vertex)), cover_.data(),
                 GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, layer_->Color().id);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(cover_.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return {1, static_cast<int>(cover_.size() / 3)};
}

DrawStats UiPass::Submit() {
    const std::vector<UiBatcher::Draw>& draws = batcher_.Draws();
    if (draws.empty()) return {};
    shader_.Use();
    shader_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    // Order alone decides what is on top, so depth testing is off and the draws must run in the
    // batcher's order.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vertexArray_);
    const std::vector<UiBatcher::Vertex>& vertices = batcher_.Vertices();
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiBatcher::Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    for (const UiBatcher::Draw& draw : draws) {
        glBindTexture(GL_TEXTURE_2D, draw.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(draw.first), static_cast<GLsizei>(draw.count));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return {static_cast<int>(draws.size()), static_cast<int>(vertices.size() / 3)};
}

void UiPass::AddImage(const UiDrawItem& item) {
    // Fetched here for the file's width and height, which do not depend on the level held;
    // Detailed picks the final level once the triangles are known.
    const Texture& texture = textures_.Get(item.sprite, WindowLevel(item));
    const glm::vec2 size = glm::abs(item.size);
    // A zero size makes FitRect fill the whole rectangle, even when the aspect is to be preserved.
    const glm::vec2 spriteSize = item.sprite.empty() ? glm::vec2(0.0f)
                                                     : glm::vec2(static_cast<float>(texture.width),
                                                                 static_cast<float>(texture.height));
    scratch_.clear();
    switch (item.imageType) {
        case Image::Type::Simple: UiGeometry::Simple(size, spriteSize, item.preserveAspect, scratch_); break;
        case Image::Type::Sliced:
            if (const auto borders = item.sprite.empty() ? std::nullopt : nineSlices_.Borders(item.sprite)) {
                UiGeometry::Sliced(size, spriteSize, *borders, scratch_);
            } else {
                // insert reports true just the first time, so a sprite without borders is logged
                // once and not every frame.
                if (!item.sprite.empty() && unslicedSprites_.insert(item.sprite).second)
                    Log::Error("[Render] sprite \"" + item.sprite + "\" has no nine-slice borders; drawn simple");
                UiGeometry::Simple(size, spriteSize, false, scratch_);
            }
            break;
        case Image::Type::Filled:
            UiGeometry::Filled(size, spriteSize, item.preserveAspect, item.fillMethod, item.fillOrigin,
                               item.fillClockwise, item.fillAmount, scratch_);
            break;
    }
    Emit(item, scratch_, Detailed(item, texture, scratch_));
}

void UiPass::AddRawImage(const UiDrawItem& item, const RenderTextures& renderTextures) {
    unsigned texture = 0;
    // Zero and up names a render texture; one that is absent or not ready draws nothing. A
    // negative value means a picture by path.
    if (item.renderTexture >= 0) {
        const auto found = renderTextures.find(item.renderTexture);
        if (found == renderTextures.end() || !found->second->Ready()) return;
        texture = found->second->Color().id;
        showsRenderTexture_ = true;
    }
    scratch_.clear();
    UiGeometry::Simple(glm::abs(item.size), glm::vec2(0.0f), false, scratch_);
    // Detailed measures the triangles, so it has to come after they are built.
    if (item.renderTexture < 0) texture = Detailed(item, textures_.Get(item.sprite, WindowLevel(item)), scratch_);
    Emit(item, scratch_, texture);
}

// The level nearest to the drawn size: where the sampler blends in the next finer level, that
// level's share is under a half, which does not show.
unsigned UiPass::Detailed(const UiDrawItem& item, const Texture& texture, const std::vector<UiVertex>& triangles) {
    glm::vec2 origin, axisX, axisY;
    ItemAxes(item, origin, axisX, axisY);
    const glm::vec2 size(static_cast<float>(texture.width), static_cast<float>(texture.height));
    // Levels double, so a factor of the square root of two adds half a level and rounds to the
    // nearest one: 1.5 texels per pixel are looked up as about 2.12.
    const float texels = UiGeometry::TexelsPerPixel(triangles, size, axisX, axisY) * std::sqrt(2.0f);
    // The lower level has more pixels. Taking the minimum gives an enlarged picture more detail,
    // while a shrunken one stays at the window's level.
    return textures_.Get(item.sprite, std::min(WindowLevel(item), TextureCache::LevelFor(texels))).id;
}

void UiPass::AddText(const UiDrawItem& item) {
    if (item.lines.empty() || item.fontSize <= 0) return;
    const glm::vec2 size = glm::abs(item.size);
    const int alignment = static_cast<int>(item.alignment);
    // Alignment values count row by row, three to a row, so 5 is the middle row, right column.
    const int row = alignment / 3;     // upper, middle, lower
    const int column = alignment % 3;  // left, centre, right
    const float block = item.lineHeight * static_cast<float>(item.lines.size());
    // Local y of the block's upper edge. Two lines of 20 in a height of 100 start at 100, 70 or 40
    // for upper, middle and lower.
    const float top = row == 0 ? size.y : row == 1 ? 0.5f * (size.y + block) : block;
    const float pixelSize = static_cast<float>(item.fontSize) * item.screenScale;
    for (size_t i = 0; i < item.lines.size(); ++i) {
        const TextRenderer::Line* line = text_.Get(item.lines[i], pixelSize, item.bold);
        // A skipped line still takes its place, because the positions below come from the index.
        if (!line) continue;
        // Converts rendered pixels back to local units: font size 20 rendered at 30 turns a width
        // of 90 into 60.
        const float toLocal = static_cast<float>(item.fontSize) / static_cast<float>(line->renderedSize);
        const glm::vec2 extent(static_cast<float>(line->width) * toLocal, static_cast<float>(line->height) * toLocal);
        const float centreY = top - item.lineHeight * (static_cast<float>(i) + 0.5f);
        const float left = column == 0 ? 0.0f : column == 1 ? 0.5f * (size.x - extent.x) : size.x - extent.x;
        scratch_.clear();
        UiGeometry::Quad({left, centreY - 0.5f * extent.y}, {left + extent.x, centreY + 0.5f * extent.y},
                         line->uvMin, line->uvMax, scratch_);
        Emit(item, scratch_, line->texture, true);
    }
}

void UiPass::Emit(const UiDrawItem& item, const std::vector<UiVertex>& triangles, unsigned texture, bool snap) {
    if (triangles.empty()) return;
    glm::vec2 origin, axisX, axisY;
    ItemAxes(item, origin, axisX, axisY);
    glm::vec2 shift(0.0f);
    // The whole element moves by one shift that puts its first corner on a whole pixel, keeping
    // its shape: (10.4, 20.7) moves by (-0.4, 0.3). Text asks for this so its texels meet the
    // pixels.
    if (snap) {
        const glm::vec2 first = origin + axisX * triangles[0].position.x + axisY * triangles[0].position.y;
        shift = glm::round(first) - first;
    }
    const glm::vec4 color = Premultiplied(item.color);
    mapped_.clear();
    for (const UiVertex& v : triangles)
        mapped_.push_back({origin + axisX * v.position.x + axisY * v.position.y + shift, v.uv, color});
    // Clipping happens while positions are still in screen pixels, the space the clip rectangle is
    // compared in.
    if (item.clip) {
        UiClipper::Clip(mapped_, item.clip->min, item.clip->max, clipped_);
        mapped_.swap(clipped_);
        if (mapped_.empty()) return;  // wholly outside its mask
    }
    // Screen pixels become device coordinates with y flipped: (200, 150) on an 800x600 target
    // becomes (-0.5, 0.5).
    for (UiBatcher::Vertex& v : mapped_)
        v.position = {v.position.x / targetSize_.x * 2.0f - 1.0f, 1.0f - v.position.y / targetSize_.y * 2.0f};
    batcher_.Add(texture, mapped_);
    // The digest catches changes of colour or texture coordinates that leave the bounds alone. It
    // is taken after clipping and conversion, so it covers exactly what is drawn.
    Element element{texture, mapped_[0].position, mapped_[0].position, Digest(mapped_)};
    for (const UiBatcher::Vertex& v : mapped_) {
        element.min = glm::min(element.min, v.position);
        element.max = glm::max(element.max, v.position);
    }
    elements_.push_back(element);
}

}
