#pragma once
#include <functional>
#include <vector>

namespace engine {

class Scene;

// One frame, in order: input, per-frame hooks, due callbacks, tweens, animation, physics,
// render, end-of-frame destruction.
class FrameLoop {
public:
    enum class Phase { Input, Animation, Physics, Render };
    using System = std::function<void()>;

    explicit FrameLoop(Scene& scene) : scene_(scene) {}

    void AddSystem(Phase phase, System system);
    void Frame(float realSeconds);
    // Advances whole frames of a fixed step until the given real time has passed.
    int Run(float realSeconds, float step);
    Scene& GetScene() const { return scene_; }

private:
    void RunPhase(Phase phase);

    Scene& scene_;
    std::vector<std::pair<Phase, System>> systems_;
};

// Clears the clock, the scheduler and the tweens between tests or runs.
void ResetEngineState();

}
