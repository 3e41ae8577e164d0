#pragma once

namespace engine {

class FrameLoop;
class Scene;

// Advances every active, enabled animator of the scene once per frame, in scene order.
class AnimationSystem {
public:
    static void Step(Scene& scene, float dt);
    // Runs Step with the scaled frame time in the loop's Animation phase.
    static void Install(FrameLoop& loop);
};

}
