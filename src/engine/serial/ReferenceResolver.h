#pragma once
#include <map>
#include <string>

#include "engine/scene/Object.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

class Node;
class Scene;

// Turns a reference written in a template into a live object:
//   "A/B"        the node at that path below the template root ("" is the root itself)
//   "A/B#Type"   the component of that type on it (without "#", the first that fits the field)
//   "/Root/A"    a path from the scene's roots
//   "@index:gen" an object by identity, re-pointed into the copy when it was cloned with it
class ReferenceResolver {
public:
    ReferenceResolver(Node* root, Scene* scene, const std::map<uint64_t, ObjectId>* remap)
        : root_(root), scene_(scene), remap_(remap) {}

    ObjectId Resolve(const std::string& text, const FieldVisitor::RefType& type, std::string& error) const;

    static uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
    static std::string IdText(ObjectId id);

private:
    Node* root_;
    Scene* scene_;
    const std::map<uint64_t, ObjectId>* remap_;
};

}
