#pragma once
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class Node;
class ParticleSystem;
class Scene;

// What one frame draws: every active, enabled camera, light, mesh renderer and particle system
// of the scene, with world transforms worked out in one walk down the tree.
struct RenderList {
    struct MeshItem {
        MeshRenderer* renderer;
        glm::mat4 world;
        int layer;
    };
    struct ParticleItem {
        const ParticleSystem* system;
        glm::vec3 position;
        glm::quat rotation;
        int layer;
    };
    struct LightItem {
        const Light* light;
        glm::vec3 position;
        glm::vec3 forward;
    };

    std::vector<const Camera*> cameras;  // in rising depth order
    std::vector<LightItem> lights;
    std::vector<MeshItem> meshes;
    std::vector<ParticleItem> particles;

    void Gather(Scene& scene);

private:
    void Walk(Node& node, const glm::mat4& parentWorld, const glm::quat& parentRotation);
};

}
