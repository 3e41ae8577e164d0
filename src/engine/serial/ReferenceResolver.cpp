/*
 * Turns reference text into the id of a live object that fits the field's type, or into an empty
 * id. Text starting with "@" is looked up by identity, while other text is split into a node path
 * and an optional component type.
 */
#include "engine/serial/ReferenceResolver.h"

#include <cstdio>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

std::string ReferenceResolver::IdText(ObjectId id) {
    return "@" + std::to_string(id.index) + ":" + std::to_string(id.generation);
}

ObjectId ReferenceResolver::Resolve(const std::string& text, const FieldVisitor::RefType& type,
                                    std::string& error) const {
    // Without a root, empty text means no reference and is not an error.
    if (text.empty() && !root_) return {};
    if (!text.empty() && text[0] == '@') {
        ObjectId id;
        if (std::sscanf(text.c_str(), "@%u:%u", &id.index, &id.generation) != 2) {
            error = "bad object identity \"" + text + "\"";
            return {};
        }
        // Ids missing from the map stay as written, so a copy still refers to objects outside the
        // copied tree.
        if (remap_)
            if (auto it = remap_->find(Key(id)); it != remap_->end()) id = it->second;
        Object* object = Object::Resolve(id);
        // A dead object gives an empty id without an error; a live one of the wrong type reports
        // one.
        if (!object || !type.matches(object)) {
            if (object) error = "\"" + text + "\" is not a " + type.typeName;
            return {};
        }
        return id;
    }
    // "A/B#Desk" splits into path "A/B" and type "Desk"; without "#", substr takes the whole text.
    const size_t hash = text.find('#');
    const std::string path = text.substr(0, hash);
    const std::string typeName = hash == std::string::npos ? "" : text.substr(hash + 1);
    Node* node = nullptr;
    if (!path.empty() && path[0] == '/') node = scene_ ? scene_->FindPath(path.substr(1)) : nullptr;
    else if (root_) node = root_->FindPath(path);
    if (!node) {
        error = "no node \"" + path + "\"";
        return {};
    }
    if (type.isNode) return node->Id();
    for (const auto& c : node->Components()) {
        if (!typeName.empty() && typeName != c->TypeName()) continue;
        if (type.matches(c.get())) return c->Id();
    }
    error = "node \"" + path + "\" has no " + (typeName.empty() ? type.typeName : typeName);
    return {};
}

}
