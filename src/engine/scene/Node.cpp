/*
 * Implements the scene tree: a node owns its children and components, stores its transform
 * relative to its parent, and works out world values by walking up the parents on each call.
 * Changes to the tree follow one order: ownership moves, the scene pointer is set through the
 * subtree, the scene is marked changed, and only then do activation hooks run. Hooks may change
 * the tree themselves, so the code that runs them checks its state again as it goes.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children and components go first, deepest first, so weak handles to them are cleared in order.
    children_.clear();
    components_.clear();
}

// Remembered until the scene changes: physics and animation ask it of every body and rig each step.
bool Node::ActiveInHierarchy() const {
    // Without a scene there is no version to compare with, so the answer is worked out on each
    // call.
    if (!scene_) return activeSelf_ && (!parent_ || parent_->ActiveInHierarchy());
    if (activeCheckedAt_ != scene_->Version()) {
        activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->ActiveInHierarchy());
        activeCheckedAt_ = scene_->Version();
    }
    return activeInHierarchy_;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    // Marked before the next query, which would otherwise return the answer cached by the query
    // above.
    if (scene_) scene_->MarkChanged();
    const bool nowActive = ActiveInHierarchy();
    // Under an inactive parent both answers are false, so only the flag is stored and no hook
    // runs.
    if (scene_ && wasActive != nowActive) NotifyActivation(nowActive);
}

void Node::NotifyActivation(bool nowActive) {
    // Snapshot: hooks may add components or children.
    std::vector<Component*> components;
    for (auto& c : components_) components.push_back(c.get());
    for (Component* c : components) {
        if (nowActive) {
            c->RunAwake();
            // Awake runs for disabled components too. It may disable the component or deactivate
            // the node, so both are checked before OnEnable.
            if (c->enabled_ && c->node_ && c->node_->ActiveInHierarchy()) c->RunEnable();
        } else {
            c->RunDisable();
            if (scene_) scene_->OnComponentDeactivated(c);
        }
    }
    // Children are noted by id, not by pointer, since a hook may destroy one before its turn
    // comes.
    std::vector<ObjectId> children;
    for (auto& child : children_) children.push_back(child->Id());
    for (ObjectId id : children) {
        auto* child = static_cast<Node*>(Object::Resolve(id));
        // A child that is switched off itself stays inactive whichever way its parent goes, so its
        // subtree is skipped, as is a child that a hook has moved to another parent.
        if (child && child->activeSelf_ && child->parent_ == this) child->NotifyActivation(nowActive);
    }
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    // A parent from the node's own subtree would close a loop, and the walks up the parents would
    // never end.
    if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
    // Both are taken before the detaching below, which clears parent_ and with it the old world
    // transform.
    const glm::mat4 world = WorldMatrix();
    const bool wasActive = scene_ && ActiveInHierarchy();
    std::unique_ptr<Node> self;
    if (parent_) {
        self = parent_->Detach(this);
    } else if (scene_) {
        self = scene_->DetachRoot(this);
    }
    // A node with neither parent nor scene has no owner to take it from, and stays as it was.
    if (!self) return;
    Scene* newScene = parent ? parent->scene_ : scene_;
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        parent_ = nullptr;
        if (newScene) newScene->AdoptRoot(std::move(self));
        else self.release();
    }
    SetSceneRec(newScene);
    if (newScene) newScene->MarkStructureChanged();
    if (worldPositionStays) {
        const glm::mat4 parentWorld = parent ? parent->WorldMatrix() : glm::mat4(1.0f);
        // Solves parentWorld * local = world. With no rotation or scaling, a node at world x 12
        // under a parent at x 10 gets a local x of 2.
        const glm::mat4 local = glm::inverse(parentWorld) * world;
        glm::vec3 skew;
        glm::vec4 perspective;
        // The node has no place for skew, so it is dropped: a turned node moved under an unevenly
        // scaled parent may not keep its exact shape.
        glm::decompose(local, localScale_, localRotation_, localPosition_, skew, perspective);
    }
    const bool nowActive = scene_ && ActiveInHierarchy();
    if (wasActive != nowActive) NotifyActivation(nowActive);
}

// The child must not be null. It is in the list and knows its scene before any hook runs, so hooks
// can already look around the tree.
Node* Node::AddChild(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->SetSceneRec(scene_);
    if (scene_) scene_->MarkStructureChanged();
    if (scene_ && raw->ActiveInHierarchy()) raw->NotifyActivation(true);
    return raw;
}

// Returns null when the node is not a direct child. No hooks run here, and the subtree keeps its
// scene pointer until SetParent replaces it through SetSceneRec.
std::unique_ptr<Node> Node::Detach(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    if (scene_) scene_->MarkStructureChanged();
    return owned;
}

// Hands over ownership without running a hook; the component's node_ still points here afterwards.
std::unique_ptr<Component> Node::DetachComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
    if (it == components_.end()) return nullptr;
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    if (scene_) scene_->MarkStructureChanged();
    return owned;
}

void Node::SetSceneRec(Scene* scene) {
    scene_ = scene;
    activeCheckedAt_ = 0;  // another scene's versions say nothing of this node
    for (auto& child : children_) child->SetSceneRec(scene);
}

int Node::SiblingIndex() const {
    // A node with neither parent nor scene searches its own children, where it never occurs, and
    // so gets 0.
    const auto& siblings = parent_ ? parent_->children_ : (scene_ ? scene_->Roots() : children_);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

Node* Node::FindChild(const std::string& name) const { return FindChild(name, 0); }

Node* Node::FindChild(const std::string& name, size_t occurrence) const {
    for (const auto& child : children_)
        if (child->name_ == name && occurrence-- == 0) return child.get();
    return nullptr;
}

// "Door[2]" gives the name "Door" and index 2. "Door[]" and "Door[x]" are kept whole as names,
// with index 0.
void Node::SplitPathPart(const std::string& part, std::string& name, size_t& index) {
    name = part;
    index = 0;
    const size_t open = part.rfind('[');
    if (open == std::string::npos || part.back() != ']' || open + 2 > part.size() - 1) return;
    const std::string digits = part.substr(open + 1, part.size() - open - 2);
    // At most six digits are taken as an index, so stoul cannot overflow.
    if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return;
    name = part.substr(0, open);
    index = std::stoul(digits);
}

// Empty parts and "." stay on the same node, so an empty path returns this node and a trailing
// slash does no harm. "../Lamp[1]" goes to the parent and then to its second child named Lamp. A
// missing child or a step above the root gives null.
Node* Node::FindPath(const std::string& path) const {
    const Node* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            current = current->parent_;
        } else if (!part.empty() && part != ".") {
            std::string name;
            size_t index;
            SplitPathPart(part, name, index);
            current = current->FindChild(name, index);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(current);
}

// Adds an index only where siblings share the name, in the form SplitPathPart reads: the second of
// three nodes named Lamp gives "Lamp[1]", a single one gives "Lamp".
std::string Node::PathPart() const {
    const auto& siblings = parent_ ? parent_->children_ : (scene_ ? scene_->Roots() : children_);
    size_t same = 0, index = 0;
    for (const auto& sibling : siblings) {
        if (sibling->name_ != name_) continue;
        if (sibling.get() == this) index = same;
        ++same;
    }
    return same > 1 ? name_ + "[" + std::to_string(index) + "]" : name_;
}

// The root's own name comes first, whereas FindPath starts with the children of the node it is
// called on.
std::string Node::Path() const {
    return parent_ ? parent_->Path() + "/" + PathPart() : PathPart();
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

// Worked out from the quaternion, so the angles may differ from those set and still mean the same
// turn.
glm::vec3 Node::LocalEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }

void Node::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = glm::quat(glm::radians(degrees)); }

// Scale acts first, then rotation, then translation: with scale 2, position 5 and no rotation, a
// point at x 1 lands at x 7.
glm::mat4 Node::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Node::WorldMatrix() const {
    return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Node::Position() const {
    // The node's origin is a point in its parent's space, so its own rotation and scale play no
    // part.
    return parent_ ? glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Node::SetPosition(const glm::vec3& world) {
    // The inverse exists only while no ancestor has a scale of zero on an axis.
    localPosition_ = parent_ ? glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Node::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Node::SetRotation(const glm::quat& world) {
    localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * world : world;
}

glm::vec3 Node::EulerAngles() const { return glm::degrees(glm::eulerAngles(Rotation())); }

void Node::SetEulerAngles(const glm::vec3& degrees) { SetRotation(glm::quat(glm::radians(degrees))); }

// Multiplies the scales axis by axis and leaves rotations out, so it is only approximate where a
// turned node sits under an uneven scale.
glm::vec3 Node::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

glm::vec3 Node::Forward() const { return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

void Node::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    if (scene_) scene_->MarkStructureChanged();
    // On an inactive node or outside a scene the hooks wait until NotifyActivation reaches the
    // component.
    if (scene_ && ActiveInHierarchy()) {
        raw->RunAwake();
        if (raw->enabled_ && raw->node_) raw->RunEnable();
    }
}

Component* Node::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

// An unknown name makes Create return null, which AddComponent passes on without attaching
// anything.
Component* Node::AddComponentByName(const std::string& typeName) {
    return AddComponent(ComponentRegistry::Create(typeName));
}

}
