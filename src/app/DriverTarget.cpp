/*
 * Turns the "path", "component" and "ref" texts of a command into a node and component, and reads
 * their fields as JSON. Resolve narrows the target in that order and hands a reference to
 * ResolveReference. A failure fills error, and an empty error means that node is set, which
 * callers rely on. Component fields are reached by passing a visitor to Visit, so no component
 * type needs code of its own here.
 */
#include "app/DriverTarget.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/serial/JsonWriteVisitor.h"

using namespace engine;

namespace {

// Finds the object a named reference field points at.
class ReferenceFinder : public PartialFieldVisitor {
public:
    explicit ReferenceFinder(std::string name) : name_(std::move(name)) {}
    // Kept apart from id, so a field that exists but points at nothing differs from a field that
    // does not exist.
    bool found = false;
    ObjectId id;

protected:
    void Reference(const char* name, ObjectId& ref, const RefType&) override {
        if (name_ != name) return;
        found = true;
        id = ref;
    }

private:
    std::string name_;
};

// Tries the components in their order on the node, and the first that IsA accepts wins.
Component* FindComponentOn(Node& node, const std::string& type) {
    for (const auto& c : node.Components())
        if (ComponentRegistry::IsA(c.get(), type)) return c.get();
    return nullptr;
}

// Searches depth first, the node itself before its children, so a match in an earlier branch beats
// a shallower one in a later branch.
Component* FindComponentBelow(Node& node, const std::string& type) {
    if (Component* c = FindComponentOn(node, type)) return c;
    for (const auto& child : node.Children())
        if (Component* c = FindComponentBelow(*child, type)) return c;
    return nullptr;
}

// A missing key and a value that is not text both read as empty, which Resolve takes as not given.
std::string Text(const nlohmann::json& command, const char* key) {
    auto it = command.find(key);
    return it != command.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}

DriverTarget DriverTarget::Resolve(Scene& scene, const nlohmann::json& command) {
    DriverTarget target;
    const std::string path = Text(command, "path");
    const std::string type = Text(command, "component");
    if (path.empty() && type.empty()) {
        target.error = "a target needs \"path\" or \"component\"";
        return target;
    }
    if (!path.empty()) {
        target.node = scene.FindPath(path);
        if (!target.node) {
            target.error = "no node at \"" + path + "\"";
            return target;
        }
    }
    if (!type.empty()) {
        // With a path only that node is searched, not its children. Without one the roots are
        // searched in order, down to the first match.
        if (target.node) {
            target.component = FindComponentOn(*target.node, type);
        } else {
            for (const auto& root : scene.Roots())
                if ((target.component = FindComponentBelow(*root, type))) break;
        }
        if (!target.component) {
            target.error = "no component " + type + (path.empty() ? "" : " on \"" + path + "\"");
            return target;
        }
        // Sets the node when only a component type was given. With a path it is the node already
        // found.
        target.node = target.component->GetNode();
    }
    const std::string ref = Text(command, "ref");
    if (ref.empty()) return target;
    if (!target.component) {
        target.error = "\"ref\" needs a component";
        return target;
    }
    // The answer describes the object pointed at. The owner found above is left behind.
    return ResolveReference(*target.component, ref);
}

DriverTarget DriverTarget::ResolveReference(Component& owner, const std::string& ref) {
    DriverTarget target;
    ReferenceFinder finder(ref);
    owner.Visit(finder);
    if (!finder.found) {
        target.error = std::string(owner.TypeName()) + " has no reference field \"" + ref + "\"";
        return target;
    }
    Object* object = Object::Resolve(finder.id);
    target.component = dynamic_cast<Component*>(object);
    // A reference may point at a component or at a node. A node leaves component null, and an id
    // that resolves to nothing leaves both null, which becomes the "is empty" error.
    target.node = target.component ? target.component->GetNode() : dynamic_cast<Node*>(object);
    if (!target.node) target.error = "reference \"" + ref + "\" is empty";
    return target;
}

bool DriverTarget::ReadField(Component& component, const std::string& field, nlohmann::json& out) {
    nlohmann::json fields = nlohmann::json::object();
    auto writeRef = [](ObjectId id) -> nlohmann::json {
        Object* object = Object::Resolve(id);
        if (auto* node = dynamic_cast<Node*>(object)) return node->Path();
        // A reference to a component is written as the path of its node, so the answer does not
        // tell which component it was.
        if (auto* c = dynamic_cast<Component*>(object)) return c->GetNode()->Path();
        return nullptr;
    };
    JsonWriteVisitor writer(fields, writeRef, field);
    component.Visit(writer);
    // "enabled" is taken from Enabled() and replaces anything the visitor wrote under that name.
    if (field == "enabled") fields["enabled"] = component.Enabled();
    if (!fields.contains(field)) return false;
    out = fields[field];
    return true;
}

// "active" takes the parents into account while "activeSelf" is the node's own flag. An unknown
// name returns false and leaves out as it was.
bool DriverTarget::ReadNodeField(Node& node, const std::string& field, nlohmann::json& out) {
    if (field == "name") out = node.Name();
    else if (field == "active") out = node.ActiveInHierarchy();
    else if (field == "activeSelf") out = node.ActiveSelf();
    else if (field == "layer") out = node.Layer();
    else if (field == "position") out = {node.Position().x, node.Position().y, node.Position().z};
    else if (field == "localPosition") out = {node.LocalPosition().x, node.LocalPosition().y, node.LocalPosition().z};
    else if (field == "localScale") out = {node.LocalScale().x, node.LocalScale().y, node.LocalScale().z};
    else if (field == "path") out = node.Path();
    else return false;
    return true;
}
