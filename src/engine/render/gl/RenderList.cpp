/*
 * Flattens the scene tree into the lists a frame draws from. Gather empties the old lists and
 * starts Walk at the active roots; Walk carries the parent's transform down. The lists hold plain
 * pointers, so they are good only while those components live.
 */
#include "engine/render/gl/RenderList.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

void RenderList::Gather(Scene& scene) {
    cameras.clear();
    lights.clear();
    meshes.clear();
    particles.clear();
    for (const auto& root : scene.Roots())
        if (root->ActiveSelf()) Walk(*root, glm::mat4(1.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Stable, so cameras of equal depth keep their order in the tree.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void RenderList::Walk(Node& node, const glm::mat4& parentWorld, const glm::quat& parentRotation) {
    const glm::mat4 world = parentWorld * node.LocalMatrix();
    // Rotation is accumulated apart from the matrix, which may also hold scale.
    const glm::quat rotation = parentRotation * node.LocalRotation();
    for (const auto& component : node.Components()) {
        if (!component->Enabled()) continue;
        Component* c = component.get();
        if (auto* renderer = dynamic_cast<MeshRenderer*>(c)) meshes.push_back({renderer, world, node.Layer()});
        else if (auto* system = dynamic_cast<const ParticleSystem*>(c))
            particles.push_back({system, glm::vec3(world[3]), rotation, node.Layer()});
        else if (auto* camera = dynamic_cast<const Camera*>(c)) cameras.push_back(camera);
        else if (auto* light = dynamic_cast<const Light*>(c))
            lights.push_back({light, glm::vec3(world[3]), rotation * glm::vec3(0.0f, 0.0f, 1.0f)});
    }
    for (const auto& child : node.Children())
        if (child->ActiveSelf()) Walk(*child, world, rotation);
}

}
