/*
 * Keeps two maps keyed by type name, one of factories and one of type checks. The registration
 * macros fill them during static initialisation, and the lookups read them later. Abstract types
 * bring a type check only, so Has and Names leave them out.
 */
#include "engine/scene/ComponentRegistry.h"

#include <map>

#include "engine/scene/Component.h"

namespace engine {

namespace {
// A static inside a function is built on the first call, so registrations from other files find
// the map ready in whatever order they run.
std::map<std::string, ComponentRegistry::Factory>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory> factories;
    return factories;
}
std::map<std::string, ComponentRegistry::Caster>& Casters() {
    static std::map<std::string, ComponentRegistry::Caster> casters;
    return casters;
}
}

bool ComponentRegistry::RegisterType(const std::string& typeName, Caster isA) {
    Casters()[typeName] = isA;
    return true;
}

bool ComponentRegistry::IsA(const Component* component, const std::string& typeName) {
    if (!component) return false;
    auto it = Casters().find(typeName);
    // Without a registered caster only the component's own exact name matches; with one, derived
    // types match too.
    return it == Casters().end() ? typeName == component->TypeName() : it->second(component);
}

bool ComponentRegistry::Register(const std::string& typeName, Factory factory) {
    Factories()[typeName] = std::move(factory);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto it = Factories().find(typeName);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& typeName) { return Factories().count(typeName) > 0; }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Factories()) names.push_back(name);
    return names;
}

}
