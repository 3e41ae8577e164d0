#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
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
    // Starts now, in tree order, the awake and active components below the node that have not
    // started, instead of before their first update: a tree built mid-frame is drawn started.
    void StartNow(Node* node);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    bool IsQuitting() const { return quitting_; }
    void Clear();

    template <class T>
    T* FindComponent(bool includeInactive = true) const;
    // Every component of type T in scene order; the list is cached until the scene's structure changes.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = true) const;

    void OnComponentDeactivated(Component* component);
    // Nodes were (de)activated.
    void MarkChanged() { ++version_; }
    // Nodes or components were added, removed or moved.
    void MarkStructureChanged() {
        ++version_;
        ++structureVersion_;
    }
    // Moves on every change; StructureVersion only when nodes or components are added, removed or moved.
    unsigned long Version() const { return version_; }
    unsigned long StructureVersion() const { return structureVersion_; }

private:
    void DestroyNodeNow(Node* node);
    void DestroyComponentNow(Component* component);
    std::vector<ObjectId> CollectComponents(bool activeOnly) const;

    struct CachedList {
        unsigned long version = 0;
        std::vector<ObjectId> ids;
    };
    // A component the frame may have to start or update (it has an Update, or had not started
    // when listed); the pointer holds while the scene's structure has not changed.
    struct Listed {
        ObjectId id;
        Component* component;
        bool updates;
    };
    const std::vector<Listed>& FrameComponents() const;
    Component* Live(const Listed& entry, unsigned long listed) const;
    void StartListed(const std::vector<Listed>& components, unsigned long listed);
    static void CollectFrameComponents(const Node* node, std::vector<Listed>& out);

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<ObjectId> pendingDestroy_;
    bool quitting_ = false;
    unsigned long version_ = 1;
    unsigned long structureVersion_ = 1;
    mutable unsigned long frameListVersion_ = 0;
    mutable std::vector<Listed> frameComponents_;
    mutable std::unordered_map<std::type_index, CachedList> typeCache_;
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
    CachedList& cached = typeCache_[std::type_index(typeid(T))];
    if (cached.version != structureVersion_) {
        cached.ids.clear();
        for (const auto& root : roots_)
            for (T* found : root->GetComponentsInChildren<T>(true)) cached.ids.push_back(found->Id());
        cached.version = structureVersion_;
    }
    std::vector<T*> out;
    out.reserve(cached.ids.size());
    for (ObjectId id : cached.ids) {
        auto* object = static_cast<T*>(Object::Resolve(id));
        if (object && (includeInactive || object->GetNode()->ActiveInHierarchy())) out.push_back(object);
    }
    return out;
}

}
