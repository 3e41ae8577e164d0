#pragma once
#include <string>

namespace engine {

class Scene;

// Draws a scene. The null backend draws nothing, for headless runs and tests.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(Scene& scene) = 0;
    virtual int LastDrawCalls() const = 0;
    virtual int LastTriangles() const = 0;
    // Draws the scene as the last frame showed it once more, offscreen, and writes it as PNG;
    // false when no frame was drawn yet or nothing could be captured.
    virtual bool Screenshot(Scene& scene, const std::string& file) = 0;
};

class NullRenderBackend : public RenderBackend {
public:
    void Render(Scene&) override {}
    int LastDrawCalls() const override { return 0; }
    int LastTriangles() const override { return 0; }
    bool Screenshot(Scene&, const std::string&) override { return false; }
};

}
