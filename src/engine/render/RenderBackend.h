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
    // Writes the last frame as PNG; false when there is nothing to capture.
    virtual bool Screenshot(const std::string& file) = 0;
};

class NullRenderBackend : public RenderBackend {
public:
    void Render(Scene&) override {}
    int LastDrawCalls() const override { return 0; }
    int LastTriangles() const override { return 0; }
    bool Screenshot(const std::string&) override { return false; }
};

}
