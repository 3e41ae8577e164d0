#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Component;
class Node;
class Scene;
}

// What a driver command's TARGET names: a node, a component, or a component's reference field.
struct DriverTarget {
    engine::Node* node = nullptr;
    engine::Component* component = nullptr;
    std::string error;

    static DriverTarget Resolve(engine::Scene& scene, const nlohmann::json& command);
    // What the reference field `ref` of owner points at.
    static DriverTarget ResolveReference(engine::Component& owner, const std::string& ref);
    // A field as JSON: numbers, strings, booleans, arrays; references as node paths or null.
    static bool ReadField(engine::Component& component, const std::string& field, nlohmann::json& out);
    static bool ReadNodeField(engine::Node& node, const std::string& field, nlohmann::json& out);
};
