/*
 * Finds, creates and changes nodes in a scene tree. The lookups share one pattern: search, report
 * a miss through _AssertObject when asked to, then return the result, which is null or an empty
 * list on a miss. The creating functions pick their scene through SceneOf, so they can be called
 * without a parent. The tree-wide changes need a non-null start node.
 */
#include "util/OvNodeExtensions.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace Orvanta {

namespace {

engine::Node* FindRec(const engine::Node* that, const std::string& n) {
    for (const auto& child : that->Children()) {
        if (child->Name() == n) return child.get();
        // The search stops at the first hit, so later siblings are not visited once a subtree has
        // answered.
        if (engine::Node* found = FindRec(child.get(), n)) return found;
    }
    return nullptr;
}

void CollectRec(const engine::Node* that, const std::string& n, std::vector<engine::Node*>& out) {
    for (const auto& child : that->Children()) {
        if (child->Name() == n) out.push_back(child.get());
        else CollectRec(child.get(), n, out);
    }
}

engine::Scene* SceneOf(const engine::Node* node) {
    // A null node, or one outside a scene, falls back to the active scene.
    return node && node->GetScene() ? node->GetScene() : engine::Scene::Active();
}

}

void OvNodeExtensions::_AssertObject(const engine::Node* that, bool present, const std::string& n, bool assert) {
    // Only logs; the caller still gets the empty result and has to test for it.
    if (assert && !present) engine::Log::Error((that ? that->Name() : std::string("null")) + " do not have object " + n);
}

engine::Node* OvNodeExtensions::GetChildNodeByName(const engine::Node* that, const std::string& n, bool assert) {
    engine::Node* found = that ? that->FindChild(n) : nullptr;
    _AssertObject(that, found != nullptr, n, assert);
    return found;
}

engine::Node* OvNodeExtensions::GetChildNodeByNameRec(const engine::Node* that, const std::string& n, bool assert) {
    engine::Node* found = that ? FindRec(that, n) : nullptr;
    _AssertObject(that, found != nullptr, n, assert);
    return found;
}

std::vector<engine::Node*> OvNodeExtensions::GetChildNodesByNameRec(const engine::Node* that, const std::string& n,
                                                                    bool assert) {
    std::vector<engine::Node*> found;
    if (that) CollectRec(that, n, found);
    _AssertObject(that, !found.empty(), n, assert);
    return found;
}

engine::Node* OvNodeExtensions::AddNode(engine::Node* that, const std::string& n) {
    engine::Node* node = SceneOf(that)->CreateNode(n, nullptr);
    // Attached after creation, with the world placement kept, so the node stays at the world
    // origin wherever the parent is.
    if (that) node->SetParent(that, true);
    return node;
}

engine::Node* OvNodeExtensions::AddNodeRT(engine::Node* that, const std::string& n, float x, float y) {
    engine::Node* node = SceneOf(that)->CreateNode(n, that);
    auto* rect = node->AddComponent<engine::RectTransform>();
    // Local values, unlike in AddNode: the rectangle sits at its parent's origin and takes on the
    // parent's scale.
    node->SetLocalPosition(glm::vec3(0.0f));
    node->SetLocalScale(glm::vec3(1.0f));
    rect->sizeDelta = {x, y};
    return node;
}

void OvNodeExtensions::SetLayerRec(engine::Node* that, int layer) {
    that->SetLayer(layer);
    for (const auto& child : that->Children()) SetLayerRec(child.get(), layer);
}

void OvNodeExtensions::ChangeAllMaterial(engine::Node* that, const engine::Material& mat) {
    for (engine::MeshRenderer* r : that->GetComponentsInChildren<engine::MeshRenderer>(true)) r->SetAllMaterials(mat);
}

void OvNodeExtensions::FadeAll(engine::Node* that, float fade, float time) {
    for (engine::Graphic* g : that->GetComponentsInChildren<engine::Graphic>(true)) {
        // Running tweens are finished first; otherwise an older fade would go on writing the alpha
        // against the new one.
        engine::tweens::Kill(g, true);
        if (time <= 0.0f) g->SetAlpha(fade);
        else engine::tweens::Fade(g, fade, time);
    }
}

}
