/*
 * Draws a scene with OpenGL, into the window or an offscreen target, through one shared path.
 * DrawFrame gathers the render list, runs the mesh and particle passes for each camera, and draws
 * the interface last, when the render textures it may show are filled. Render adds the black bars
 * and keeps the statistics; Screenshot repeats the drawing into frame_ and reads it back.
 * SetDrawableSize must come first, since an empty game area draws nothing.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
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
    // Half the target height over the tangent of half the vertical angle: 720 pixels at 90 degrees
    // give 720 / (2 * 1) = 360 pixels for a unit length at distance 1.
    view.pixelsPerUnit =
        static_cast<float>(targetHeight) / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
    return view;
}

// Clears the whole bound target, a window's bars included: the software renderer clears a
// scissored part by drawing over it, which costs as much as a layer of the scene.
void Clear(float r, float g, float b, float a, GLbitfield buffers) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(r, g, b, a);
    // glClear respects the depth mask, so with depth writes left off by a pass the depth buffer
    // would not be cleared.
    glDepthMask(GL_TRUE);
    glClear(buffers);
}
}

// The passes are handed references to the caches. Members are built in the order the header
// declares them and destroyed in reverse, so the caches must stay declared before the passes.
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

// Defined here, where the types behind the unique_ptr members are complete; the header only
// declares them.
GlRenderer::~GlRenderer() = default;

void GlRenderer::SetDrawableSize(int width, int height) {
    drawableWidth_ = width;
    drawableHeight_ = height;
    area_ = Letterbox::Fit(width, height);
}

void GlRenderer::Render(Scene& scene) {
    // Holds before the first SetDrawableSize and for a window without area; it also keeps a zero
    // height out of the aspect ratio.
    if (area_.width <= 0 || area_.height <= 0) return;
    last_ = DrawFrame(scene, nullptr);
    // Has to follow the drawing, because the clears in DrawFrame ignore the game area and colour
    // the bars too.
    ClearBars();
    text_->EndFrame();
    hasFrame_ = true;
}

bool GlRenderer::Screenshot(Scene& scene, const std::string& file) {
    if (!hasFrame_ || !frame_->Ensure(area_.width, area_.height)) return false;
    // The statistics are dropped, so LastDrawCalls and LastTriangles still describe the last frame
    // of the window.
    DrawFrame(scene, frame_.get());
    return SavePng(frame_->ReadPixels(), frame_->Width(), frame_->Height(), file);
}

DrawStats GlRenderer::DrawFrame(Scene& scene, const RenderTarget* offscreen) {
    list_->Gather(scene);
    // Bound anew for each screen camera, since a render-texture camera in between leaves its own
    // target bound.
    const auto bindScreen = [&] {
        if (offscreen) offscreen->Bind();
        else BindWindowArea();
    };
    DrawStats stats;
    bool screenCleared = false;
    for (const Camera* camera : list_->cameras) stats += RenderCamera(*camera, *list_, bindScreen, screenCleared);
    // The last camera may have drawn into a texture, so the screen is bound again for the
    // interface. If no camera cleared it, it is cleared to black here.
    bindScreen();
    if (!screenCleared) Clear(0.0f, 0.0f, 0.0f, 1.0f, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::vec2 frameSize(static_cast<float>(area_.width), static_cast<float>(area_.height));
    stats += uiPass_->Draw(UiSystem::CollectDrawList(scene), frameSize, renderTextures_);
    // A render texture that no camera draws into any more is freed; its camera makes it again.
    std::erase_if(renderTextures_, [&](const auto& slot) {
        return std::none_of(list_->cameras.begin(), list_->cameras.end(),
                            [&](const Camera* camera) { return camera->targetTexture == slot.first; });
    });
    return stats;
}

// Render-texture cameras clear their own target; the first screen camera clears the frame and
// later ones only the depth, so they draw over it.
DrawStats GlRenderer::RenderCamera(const Camera& camera, const RenderList& list, const std::function<void()>& bindScreen,
                                   bool& screenCleared) {
    const Color& c = camera.clearColor;
    int width = area_.width, height = area_.height;
    if (camera.targetTexture >= 0) {
        auto& slot = renderTextures_[camera.targetTexture];
        if (!slot) slot = std::make_unique<RenderTarget>();
        width = static_cast<int>(camera.targetSize.x);
        height = static_cast<int>(camera.targetSize.y);
        // A target that cannot be set up skips this camera and adds nothing to the statistics.
        if (!slot->Ensure(width, height)) return {};
        slot->Bind();
        // The colour is multiplied by its alpha, so the cleared texture holds premultiplied
        // values: red 1 at alpha 0.5 is stored as 0.5. The screen is cleared opaque instead.
        Clear(c.r * c.a, c.g * c.a, c.b * c.a, c.a, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        bindScreen();
        if (screenCleared) Clear(0.0f, 0.0f, 0.0f, 0.0f, GL_DEPTH_BUFFER_BIT);
        else Clear(c.r, c.g, c.b, 1.0f, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        screenCleared = true;
    }
    const CameraView view = ViewOf(camera, width, height);
    DrawStats stats = meshPass_->Draw(list, view);
    stats += particlePass_->Draw(list, view);
    return stats;
}

// The window's framebuffer, drawn into only inside the game area.
void GlRenderer::BindWindowArea() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The area's y counts from the top but GL's from the bottom: a drawable 1000 high with an area
    // at y 100, 700 high, starts at 1000 - 100 - 700 = 200.
    glViewport(area_.x, drawableHeight_ - area_.y - area_.height, area_.width, area_.height);
}

// The bars around the game area, black again after the frame's clears.
void GlRenderer::ClearBars() const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const int bottom = drawableHeight_ - area_.y - area_.height;
    // Left and right bars take the full height, the other two only the width between them. For a
    // 1000 x 800 window with a 1000 x 600 area at y 100, the side bars are empty and the others
    // cover rows 0 to 100 and 700 to 800.
    const int bars[4][4] = {{0, 0, area_.x, drawableHeight_},
                            {area_.x + area_.width, 0, drawableWidth_ - area_.x - area_.width, drawableHeight_},
                            {area_.x, 0, area_.width, bottom},
                            {area_.x, bottom + area_.height, area_.width, drawableHeight_ - bottom - area_.height}};
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (const auto& bar : bars) {
        // Skips bars without area; glScissor raises an error on negative sizes.
        if (bar[2] <= 0 || bar[3] <= 0) continue;
        glScissor(bar[0], bar[1], bar[2], bar[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Left on, the scissor box of the last bar would also clip later drawing.
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Finish() const { glFinish(); }

}
