#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/DrawStats.h"
#include "engine/render/gl/Letterbox.h"

namespace engine {

class Camera;
class MeshLibrary;
class MeshPass;
class NineSliceTable;
class ParticlePass;
class RenderTarget;
class TextRenderer;
class TextureCache;
class UiPass;
struct RenderList;

// The OpenGL 3.3 renderer. A frame is drawn straight into the letterboxed area of the window:
// every camera in depth order (render-texture cameras into their own targets), particles, then
// the interface on top. Screenshots draw the scene once more into an offscreen target of the
// game area's size. Needs the window's GL context to be current.
class GlRenderer : public RenderBackend {
public:
    GlRenderer();
    ~GlRenderer() override;

    // The window's drawable size in pixels; the game area is letterboxed inside it.
    void SetDrawableSize(int width, int height);
    const Letterbox& Area() const { return area_; }

    void Render(Scene& scene) override;
    int LastDrawCalls() const override { return last_.calls; }
    int LastTriangles() const override { return last_.triangles; }
    bool Screenshot(Scene& scene, const std::string& file) override;
    // Waits until the GPU has finished the frame (for measurements).
    void Finish() const;

private:
    // Into the offscreen target, or into the window's game area when null.
    DrawStats DrawFrame(Scene& scene, const RenderTarget* offscreen);
    DrawStats RenderCamera(const Camera& camera, const RenderList& list, const std::function<void()>& bindScreen,
                           bool& screenCleared);
    void BindWindowArea() const;
    void ClearBars() const;

    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<MeshLibrary> meshes_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<NineSliceTable> nineSlices_;
    std::unique_ptr<MeshPass> meshPass_;
    std::unique_ptr<ParticlePass> particlePass_;
    std::unique_ptr<UiPass> uiPass_;
    std::unique_ptr<RenderList> list_;
    std::unique_ptr<RenderTarget> frame_;
    std::map<int, std::unique_ptr<RenderTarget>> renderTextures_;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    Letterbox area_;
    DrawStats last_;
    bool hasFrame_ = false;
};

}
