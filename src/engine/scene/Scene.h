#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Node;
class Component;

// The scene: owns the root nodes, runs the first-run and per-frame hooks, and destroys objects.
class Scene {
public:
    Scene();
    ~Scene();

    static Scene* Active();

    Node* CreateNode(const std::string& name, Node* parent = nullptr);
    Node* AdoptRoot(std::unique_ptr<Node> root);
    std::unique_ptr<Node> DetachRoot(Node* root);
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    Node* FindRoot(const std::string& name) const;
    Node* FindPath(const std::string& path) const;  // "Root/Child/Leaf"

    // Destroyed at the end of the frame; the handle still resolves until then.
    void Destroy(Object* object);
    void DestroyImmediate(Object* object);
    void FlushDestroyed();

    void RunStartsAndUpdates();
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    bool IsQuitting() const { return quitting_; }
    void Clear();

    template <class T>
    T* FindComponent(bool includeInactive = true) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = true) const;

    void OnComponentDeactivated(Component* component);

private:
    void DestroyNodeNow(Node* node);
    void DestroyComponentNow(Component* component);
    std::vector<ObjectId> CollectComponents(bool activeOnly) const;

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<ObjectId> pendingDestroy_;
    bool quitting_ = false;
};

}

#include "engine/scene/Node.h"

namespace engine {

template <class T>
T* Scene::FindComponent(bool includeInactive) const {
    for (const auto& root : roots_)
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& root : roots_) {
        auto found = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}
