#pragma once
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
struct Material;
}

namespace Orvanta {

// Lookups, creation and whole-tree operations on nodes. Every lookup compares names exactly;
// with assert set, a missing result is logged as "<node> do not have object <name>".
class OvNodeExtensions {
public:
    static engine::Node* GetChildNodeByName(const engine::Node* that, const std::string& n, bool assert = true);
    // Depth-first pre-order below that (not that itself).
    static engine::Node* GetChildNodeByNameRec(const engine::Node* that, const std::string& n, bool assert = true);
    // Every match below that, not descending into a match.
    static std::vector<engine::Node*> GetChildNodesByNameRec(const engine::Node* that, const std::string& n,
                                                             bool assert = true);
    template <class T>
    static T* GetComponentInChildrenAssert(const engine::Node* that, bool includeInactive = false) {
        T* found = that->GetComponentInChildren<T>(includeInactive);
        _AssertObject(that, found != nullptr, T::kTypeName, true);
        return found;
    }
    static void _AssertObject(const engine::Node* that, bool present, const std::string& n, bool assert);

    // A new empty child named n (at the world origin).
    static engine::Node* AddNode(engine::Node* that, const std::string& n);
    // A new child carrying a new T; an empty name becomes the type's name.
    template <class T>
    static T* AddNode(engine::Node* that, const std::string& n = "") {
        return AddNode(that, n.empty() ? std::string(T::kTypeName) : n)->template AddComponent<T>();
    }
    // A new interface child with a rectangle of size (x, y) at its parent's origin.
    static engine::Node* AddNodeRT(engine::Node* that, const std::string& n, float x, float y);
    template <class T>
    static T* AddNodeRT(engine::Node* that, const std::string& n, float x, float y) {
        return AddNodeRT(that, n.empty() ? std::string(T::kTypeName) : n, x, y)->template AddComponent<T>();
    }

    static void SetLayerRec(engine::Node* that, int layer);
    // Every material slot of every renderer on or below that becomes mat.
    static void ChangeAllMaterial(engine::Node* that, const engine::Material& mat);
    // Every image and text on or below that fades its alpha to fade over time (0: at once),
    // after the tweens already running on it jump to their end.
    static void FadeAll(engine::Node* that, float fade, float time);
};

}
