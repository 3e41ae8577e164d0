#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Object.h"

namespace engine {

class Component;
class Scene;

// A named node of the scene: transform, activation, layer, children and components.
class Node : public Object {
public:
    explicit Node(std::string name);
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Activation
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy
    Node* Parent() const { return parent_; }
    void SetParent(Node* parent, bool worldPositionStays = true);
    // Takes a tree that no one owns yet (a freshly built template) as the last child.
    Node* AddChild(std::unique_ptr<Node> child);
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t index) const { return children_[index].get(); }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    int SiblingIndex() const;
    Node* FindChild(const std::string& name) const;
    Node* FindChild(const std::string& name, size_t occurrence) const;
    // "A/B/C" below this node; "B[2]" is the third child named B.
    Node* FindPath(const std::string& path) const;
    // From the scene root, "Root/Child"; a name shared by siblings carries its index, "Gift[3]".
    std::string Path() const;
    static void SplitPathPart(const std::string& part, std::string& name, size_t& index);
    bool IsDescendantOf(const Node* ancestor) const;
    Scene* GetScene() const { return scene_; }

    // Transform (rotation kept as a quaternion; Euler angles in degrees)
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { localRotation_ = q; }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;
    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 Forward() const;

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    Component* AddComponentByName(const std::string& typeName);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* found = CastTo<T>(c.get())) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* found = CastTo<T>(c.get())) out.push_back(found);
        return out;
    }
    // This node first, then depth-first pre-order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        return FindInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        if (includeInactive || ActiveInHierarchy()) CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* found = n->GetComponent<T>()) return found;
        return nullptr;
    }

private:
    friend class Scene;
    friend class Component;

    // The walks below start from a node active in the hierarchy (or take inactive ones too), so a
    // child's own flag is all that is left to test on the way down.
    template <class T>
    T* FindInChildren(bool includeInactive) const {
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children_)
            if (includeInactive || child->activeSelf_)
                if (T* found = child->FindInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : components_)
            if (auto* found = CastTo<T>(c.get())) out.push_back(found);
        for (const auto& child : children_)
            if (includeInactive || child->activeSelf_) child->CollectInChildren<T>(out, includeInactive);
    }

    // dynamic_cast with its answer remembered per concrete class: a cast that fails walks the
    // class tree comparing type names, and the typed lookups above try every component they pass.
    template <class T, class C>
    static T* CastTo(C* component) {
        struct Known {
            const std::type_info* type = nullptr;
            bool is = false;
        };
        static Known known[64];
        const std::type_info* type = &typeid(*component);
        Known& slot = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
        if (slot.type != type) slot = {type, dynamic_cast<T*>(component) != nullptr};
        return slot.is ? dynamic_cast<T*>(component) : nullptr;
    }

    void Attach(std::unique_ptr<Component> component);
    std::unique_ptr<Node> Detach(Node* child);
    std::unique_ptr<Component> DetachComponent(Component* component);
    void SetSceneRec(Scene* scene);
    void NotifyActivation(bool nowActive);
    std::string PathPart() const;

    std::string name_;
    bool activeSelf_ = true;
    int layer_ = 0;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    mutable unsigned long activeCheckedAt_ = 0;  // the scene version activeInHierarchy_ was found at
    mutable bool activeInHierarchy_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}
