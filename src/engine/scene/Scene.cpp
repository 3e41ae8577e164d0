/*
 * Keeps the tree of nodes, runs component hooks over it and tears it down. Because hooks may
 * change the tree, walks work from collected lists and look components up by ObjectId, either at
 * each step or once the structure version has moved. RunStartsAndUpdates starts what is ready and
 * then updates it. Destroy only queues ids, which FlushDestroyed later turns into real deletion.
 * Deletion runs the destroy hooks first and then detaches the object from its owner, which frees
 * it.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace {
Scene*& ActiveScene() {
    static Scene* active = nullptr;
    return active;
}

void CollectFrom(const Node* node, bool activeOnly, std::vector<ObjectId>& out) {
    // Stops at an inactive node and so leaves out its whole subtree, even children whose own flag
    // is on.
    if (activeOnly && !node->ActiveSelf()) return;
    for (const auto& c : node->Components()) out.push_back(c->Id());
    for (const auto& child : node->Children()) CollectFrom(child.get(), activeOnly, out);
}
}

// Inactive and disabled components are listed too, since a change of activation does not rebuild
// the list.
void Scene::CollectFrameComponents(const Node* node, std::vector<Listed>& out) {
    for (const auto& c : node->Components())
        if (c->HasUpdate() || !c->started_) out.push_back({c->Id(), c.get(), c->HasUpdate()});
    for (const auto& child : node->Children()) CollectFrameComponents(child.get(), out);
}

Scene::Scene() {
    // The first scene keeps the place; a second one built while it lives does not become active.
    if (!ActiveScene()) ActiveScene() = this;
}

Scene::~Scene() {
    Clear();
    if (ActiveScene() == this) ActiveScene() = nullptr;
}

Scene* Scene::Active() { return ActiveScene(); }

Node* Scene::CreateNode(const std::string& name, Node* parent) {
    auto node = std::make_unique<Node>(name);
    if (parent) return parent->AddChild(std::move(node));
    return AdoptRoot(std::move(node));
}

Node* Scene::AdoptRoot(std::unique_ptr<Node> root) {
    Node* raw = root.get();
    raw->parent_ = nullptr;
    roots_.push_back(std::move(root));
    raw->SetSceneRec(this);
    MarkStructureChanged();
    if (raw->ActiveSelf()) raw->NotifyActivation(true);
    return raw;
}

std::unique_ptr<Node> Scene::DetachRoot(Node* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [root](const std::unique_ptr<Node>& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    roots_.erase(it);
    MarkStructureChanged();
    return owned;
}

Node* Scene::FindRoot(const std::string& name) const {
    for (const auto& root : roots_)
        if (root->Name() == name) return root.get();
    return nullptr;
}

Node* Scene::FindPath(const std::string& path) const {
    const size_t slash = path.find('/');
    std::string name;
    size_t index;
    Node::SplitPathPart(path.substr(0, slash), name, index);
    Node* root = nullptr;
    // The index counts down only on roots with the right name: for 2 it passes two of them and
    // takes the third.
    for (const auto& r : roots_)
        if (r->Name() == name && index-- == 0) {
            root = r.get();
            break;
        }
    if (!root || slash == std::string::npos) return root;
    return root->FindPath(path.substr(slash + 1));
}

void Scene::Destroy(Object* object) {
    if (object) pendingDestroy_.push_back(object->Id());
}

void Scene::DestroyImmediate(Object* object) {
    if (auto* node = dynamic_cast<Node*>(object)) DestroyNodeNow(node);
    else if (auto* component = dynamic_cast<Component*>(object)) DestroyComponentNow(component);
}

// An id queued twice, or whose object went with its parent, resolves to null here and is passed
// over.
void Scene::FlushDestroyed() {
    // Destroy hooks may queue more objects; those go in the same flush.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) DestroyImmediate(Object::Resolve(pendingDestroy_[i]));
    pendingDestroy_.clear();
}

void Scene::DestroyNodeNow(Node* node) {
    std::vector<ObjectId> components;
    // Ids rather than pointers, because a destroy hook may remove components further down the
    // list.
    CollectFrom(node, false, components);
    for (ObjectId id : components)
        if (auto* c = static_cast<Component*>(Object::Resolve(id))) c->RunDestroy();
    if (!Object::Resolve(node->Id())) return;
    std::unique_ptr<Node> owned = node->Parent() ? node->Parent()->Detach(node) : DetachRoot(node);
}

void Scene::DestroyComponentNow(Component* component) {
    component->RunDestroy();
    if (Node* node = component->GetNode()) node->DetachComponent(component);
}

std::vector<ObjectId> Scene::CollectComponents(bool activeOnly) const {
    std::vector<ObjectId> out;
    for (const auto& root : roots_) CollectFrom(root.get(), activeOnly, out);
    return out;
}

const std::vector<Scene::Listed>& Scene::FrameComponents() const {
    // The list version starts at 0 against a structure version of 1, so the first call builds the
    // list.
    if (frameListVersion_ != structureVersion_) {
        frameComponents_.clear();
        for (const auto& root : roots_) CollectFrameComponents(root.get(), frameComponents_);
        frameListVersion_ = structureVersion_;
    }
    return frameComponents_;
}

// Until a hook adds, removes or moves something (nothing is deleted without that), every listed
// component is alive; after it, each is looked up.
Component* Scene::Live(const Listed& entry, unsigned long listed) const {
    return structureVersion_ == listed ? entry.component : static_cast<Component*>(Object::Resolve(entry.id));
}

void Scene::StartListed(const std::vector<Listed>& components, unsigned long listed) {
    for (const Listed& entry : components) {
        Component* c = Live(entry, listed);
        if (c && !c->started_ && c->awoken_ && c->IsActiveAndEnabled()) {
            // Set before the call so that a StartNow reached from inside Start does not start this
            // component again.
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::RunStartsAndUpdates() {
    // Hooks may change the scene while it is walked; the list itself is rebuilt only here, at the
    // start of the next walk. Activity is asked of each component as it comes, so a hook's
    // (de)activation counts for the hooks after it.
    const std::vector<Listed>& components = FrameComponents();
    const unsigned long listed = structureVersion_;
    StartListed(components, listed);
    for (const Listed& entry : components) {
        if (!entry.updates) continue;
        Component* c = Live(entry, listed);
        // A component started just above gets its first Update in the same pass; one activated
        // since then but not yet started is skipped.
        if (c && c->started_ && c->IsActiveAndEnabled()) c->Update();
    }
}

// A list of its own: this may run inside the frame's walk, whose list must stay as it is. Starts
// may build more below the node; those start too.
void Scene::StartNow(Node* node) {
    if (!node) return;
    // Weak, because a Start may destroy the node itself, which ends the loop.
    const Ref<Node> root(node);
    unsigned long before = 0;
    // Repeats until a pass leaves the structure alone: a Start that moves the version from 7 to 8
    // brings another pass, where started_ keeps earlier ones from running twice.
    do {
        before = structureVersion_;
        std::vector<Listed> components;
        CollectFrameComponents(root.Get(), components);
        StartListed(components, before);
    } while (root && before != structureVersion_);
}

void Scene::SendApplicationPause(bool paused) {
    for (ObjectId id : CollectComponents(true))
        if (auto* c = static_cast<Component*>(Object::Resolve(id)); c && c->awoken_) c->OnApplicationPause(paused);
}

void Scene::SendApplicationQuit() {
    // Set first so that IsQuitting() is already true inside the quit hooks.
    quitting_ = true;
    for (ObjectId id : CollectComponents(true))
        if (auto* c = static_cast<Component*>(Object::Resolve(id)); c && c->awoken_) c->OnApplicationQuit();
}

// Reads roots_ afresh each round, so roots added by destroy hooks are destroyed as well.
void Scene::Clear() {
    while (!roots_.empty()) DestroyNodeNow(roots_.back().get());
    pendingDestroy_.clear();
}

void Scene::OnComponentDeactivated(Component* component) { Scheduler::Instance().DropRoutines(component->Id()); }

}
