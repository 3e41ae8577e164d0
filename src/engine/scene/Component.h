#pragma once
#include <string>
#include <type_traits>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"

namespace engine {

class FieldVisitor;

// Declares the type name that templates, the driver and the registry use.
// Also tells the frame whether the class (or a base between it and Component) has an Update.
#define ENGINE_COMPONENT(Type)                                                                 \
public:                                                                                        \
    static constexpr const char* kTypeName = #Type;                                            \
    const char* TypeName() const override { return kTypeName; }                                \
    bool HasUpdate() const override {                                                          \
        return !std::is_same_v<decltype(&Type::Update), void (::engine::Component::*)()>;      \
    }                                                                                          \
                                                                                               \
private:

// A behaviour or piece of data attached to a node. Hooks run in the frame order of the scene.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual const char* TypeName() const = 0;
    // Lists the component's fields once; loading, cloning and field reads all go through it.
    virtual void Visit(FieldVisitor&) {}
    // False when Update is the empty one below: the frame then skips the call.
    virtual bool HasUpdate() const { return true; }

    Node* GetNode() const { return node_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    template <class T>
    T* GetComponent() const { return node_->GetComponent<T>(); }

    // Lifecycle hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Called by an animation event with the event's name; true when handled.
    virtual bool OnAnimationEvent(const std::string& /*name*/) { return false; }

private:
    friend class Node;
    friend class Scene;

    void RunAwake();
    void RunEnable();
    void RunDisable();
    void RunDestroy();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledNotified_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

}
