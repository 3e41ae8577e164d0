#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/serial/Asset.h"

namespace engine {

class Node;
class Scene;

// Node trees described in JSON: instantiating a template or cloning a live node builds a fresh
// tree with its internal references re-pointed, then adds it to the scene (hooks run there).
//
// A node: {"name", "active", "layer", "position", "rotation" (Euler degrees), "scale",
//          "components": [{"type": "Desk", field: value, ...}], "children": [...]}
// or {"template": "Path/Of/Template", "name"..., "set": {"Type": {field: value}}} to place
// another template there, with overrides.
class Template {
public:
    // parent null: a new scene root.
    static Node* Instantiate(const Asset& asset, Node* parent, Scene* scene = nullptr);
    static Node* Instantiate(const std::string& path, Node* parent, Scene* scene = nullptr);
    static Node* Instantiate(const nlohmann::json& description, const std::string& source, Node* parent,
                             Scene* scene = nullptr);
    static Node* Clone(const Node* original, Node* parent, Scene* scene = nullptr);

    // The description of a live tree; references as object identities.
    static nlohmann::json Describe(const Node* root);
    // A scene file: {"roots": [node, ...]}; references may be "/Root/Path" across roots.
    static bool LoadScene(const std::string& path, Scene& scene);

    // Builds a template's tree without adding it to any scene (no hooks run) and reports
    // how many problems the build met: unknown types, bad fields, missing references.
    static int Validate(const nlohmann::json& description, const std::string& source);
    // The same build, keeping the tree (outside any scene) for inspection.
    static std::unique_ptr<Node> BuildDetached(const nlohmann::json& description, const std::string& source,
                                               int& errors);

    // Errors met by the loads since the last call (unknown types, bad fields, missing references).
    static int TakeErrorCount();
};

}
