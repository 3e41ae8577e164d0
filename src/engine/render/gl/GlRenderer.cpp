#include "engine/render/gl/GlRenderer.h"

#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/render/gl/CameraView.h"
#include "engine/render/gl/MeshLibrary.h"
#include "engine/render/gl/MeshPass.h"
#include "engine/render/gl/NineSliceTable.h"
#include "engine/render/gl/ParticlePass.h"
#include "engine/render/gl/RenderList.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/render/gl/TextRenderer.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiPass.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
CameraView ViewOf(const Camera& camera, int targetWidth, int targetHeight) {
    const float aspect = static_cast<float>(targetWidth) / static_cast<float>(targetHeight);
    const Node& node = *camera.GetNode();
    const glm::quat rotation = node.Rotation();
    CameraView view;
    view.viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    view.position = node.Position();
    view.right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    view.up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    view.forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    view.cullingMask = camera.cullingMask;
    view.pixelsPerUnit =
        static_cast<float>(targetHeight) / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
    return view;
}

void Clear(float r, float g, float b, float a, GLbitfield buffers) {
    glClearColor(r, g, b, a);
    glDepthMask(GL_TRUE);
    glClear(buffers);
}
}

GlRenderer::GlRenderer()
    : textures_(std::make_unique<TextureCache>()),
      meshes_(std::make_unique<MeshLibrary>()),
      text_(std::make_unique<TextRenderer>()),
      nineSlices_(std::make_unique<NineSliceTable>()),
      meshPass_(std::make_unique<MeshPass>(*meshes_, *textures_)),
      particlePass_(std::make_unique<ParticlePass>()),
      uiPass_(std::make_unique<UiPass>(*textures_, *text_, *nineSlices_)),
      list_(std::make_unique<RenderList>()),
      frame_(std::make_unique<RenderTarget>()) {}

GlRenderer::~GlRenderer() = default;

void GlRenderer::SetDrawableSize(int width, int height) {
    drawableWidth_ = width;
    drawableHeight_ = height;
    area_ = Letterbox::Fit(width, height);
}

void GlRenderer::Render(Scene& scene) {
    if (!frame_->Ensure(area_.width, area_.height)) return;
    list_->Gather(scene);
    DrawStats stats;
    bool screenCleared = false;
    for (const Camera* camera : list_->cameras) stats += RenderCamera(*camera, *list_, screenCleared);
    frame_->Bind();
    if (!screenCleared) Clear(0.0f, 0.0f, 0.0f, 1.0f, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::vec2 frameSize(static_cast<float>(area_.width), static_cast<float>(area_.height));
    stats += uiPass_->Draw(UiSystem::CollectDrawList(scene), frameSize, renderTextures_);
    CopyToWindow();
    text_->EndFrame();
    last_ = stats;
    hasFrame_ = true;
}

// Render-texture cameras clear their own target; the first screen camera clears the frame and
// later ones only the depth, so they draw over it.
DrawStats GlRenderer::RenderCamera(const Camera& camera, const RenderList& list, bool& screenCleared) {
    const Color& c = camera.clearColor;
    RenderTarget* target = frame_.get();
    if (camera.targetTexture >= 0) {
        auto& slot = renderTextures_[camera.targetTexture];
        if (!slot) slot = std::make_unique<RenderTarget>();
        const int width = static_cast<int>(camera.targetSize.x);
        const int height = static_cast<int>(camera.targetSize.y);
        if (!slot->Ensure(width, height)) return {};
        target = slot.get();
        target->Bind();
        Clear(c.r * c.a, c.g * c.a, c.b * c.a, c.a, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        target->Bind();
        if (screenCleared) Clear(0.0f, 0.0f, 0.0f, 0.0f, GL_DEPTH_BUFFER_BIT);
        else Clear(c.r, c.g, c.b, 1.0f, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        screenCleared = true;
    }
    const CameraView view = ViewOf(camera, target->Width(), target->Height());
    DrawStats stats = meshPass_->Draw(list, view);
    stats += particlePass_->Draw(list, view);
    return stats;
}

void GlRenderer::CopyToWindow() const {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    Clear(0.0f, 0.0f, 0.0f, 1.0f, GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->Framebuffer());
    const int bottom = drawableHeight_ - area_.y - area_.height;
    glBlitFramebuffer(0, 0, area_.width, area_.height, area_.x, bottom, area_.x + area_.width, bottom + area_.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::Screenshot(const std::string& file) {
    if (!hasFrame_ || !frame_->Ready()) return false;
    return SavePng(frame_->ReadPixels(), frame_->Width(), frame_->Height(), file);
}

void GlRenderer::Finish() const { glFinish(); }

}
