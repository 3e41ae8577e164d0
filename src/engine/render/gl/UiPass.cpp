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
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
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

const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

glm::vec4 Premultiplied(const Color& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// Screen axes of one unit of the item's own space, from its corners.
void ItemAxes(const UiDrawItem& item, glm::vec2& origin, glm::vec2& axisX, glm::vec2& axisY) {
    const auto& c = item.screenCorners;
    const glm::vec2 size = glm::abs(item.size);
    origin = c[0];
    axisX = size.x > 0.0f ? (c[1] - c[0]) / size.x : glm::vec2(item.screenScale, 0.0f);
    axisY = size.y > 0.0f ? (c[3] - c[0]) / size.y : glm::vec2(0.0f, -item.screenScale);
}
}

UiPass::UiPass(TextureCache& textures, TextRenderer& text, NineSliceTable& nineSlices)
    : textures_(textures), text_(text), nineSlices_(nineSlices), shader_("interface", kVertexShader, kFragmentShader) {
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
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

UiPass::~UiPass() {
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

int UiPass::Draw(const std::vector<UiDrawItem>& items, const glm::vec2& targetSize,
                 const RenderTextures& renderTextures) {
    if (items.empty() || !shader_.Valid()) return 0;
    targetSize_ = glm::max(targetSize, glm::vec2(1.0f));
    batcher_.Clear();
    for (const UiDrawItem& item : items) {
        if (item.color.a <= 0.0f) continue;
        switch (item.kind) {
            case UiDrawItem::Kind::Image: AddImage(item); break;
            case UiDrawItem::Kind::RawImage: AddRawImage(item, renderTextures); break;
            case UiDrawItem::Kind::Text: AddText(item); break;
        }
    }
    return Submit();
}

int UiPass::Submit() {
    const std::vector<UiBatcher::Draw>& draws = batcher_.Finish();
    if (draws.empty()) return 0;
    shader_.Use();
    shader_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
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
    return static_cast<int>(draws.size());
}

void UiPass::AddImage(const UiDrawItem& item) {
    const Texture& texture = textures_.Get(item.sprite);
    const glm::vec2 size = glm::abs(item.size);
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
    Emit(item, scratch_, texture.id);
}

void UiPass::AddRawImage(const UiDrawItem& item, const RenderTextures& renderTextures) {
    unsigned texture = 0;
    if (item.renderTexture >= 0) {
        const auto found = renderTextures.find(item.renderTexture);
        if (found == renderTextures.end() || !found->second->Ready()) return;
        texture = found->second->Color().id;
    } else {
        texture = textures_.Get(item.sprite).id;
    }
    scratch_.clear();
    UiGeometry::Simple(glm::abs(item.size), glm::vec2(0.0f), false, scratch_);
    Emit(item, scratch_, texture);
}

void UiPass::AddText(const UiDrawItem& item) {
    if (item.lines.empty() || item.fontSize <= 0) return;
    const glm::vec2 size = glm::abs(item.size);
    const int alignment = static_cast<int>(item.alignment);
    const int row = alignment / 3;     // upper, middle, lower
    const int column = alignment % 3;  // left, centre, right
    const float block = item.lineHeight * static_cast<float>(item.lines.size());
    const float top = row == 0 ? size.y : row == 1 ? 0.5f * (size.y + block) : block;
    const float pixelSize = static_cast<float>(item.fontSize) * item.screenScale;
    for (size_t i = 0; i < item.lines.size(); ++i) {
        const TextRenderer::Line* line = text_.Get(item.lines[i], pixelSize, item.bold);
        if (!line) continue;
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
    if (snap) {
        const glm::vec2 first = origin + axisX * triangles[0].position.x + axisY * triangles[0].position.y;
        shift = glm::round(first) - first;
    }
    const glm::vec4 color = Premultiplied(item.color);
    mapped_.clear();
    for (const UiVertex& v : triangles)
        mapped_.push_back({origin + axisX * v.position.x + axisY * v.position.y + shift, v.uv, color});
    if (item.clip) {
        UiClipper::Clip(mapped_, item.clip->min, item.clip->max, clipped_);
        mapped_.swap(clipped_);
    }
    for (UiBatcher::Vertex& v : mapped_)
        v.position = {v.position.x / targetSize_.x * 2.0f - 1.0f, 1.0f - v.position.y / targetSize_.y * 2.0f};
    batcher_.Add(texture, mapped_);
}

}
