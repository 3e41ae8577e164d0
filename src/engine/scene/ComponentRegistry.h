#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;

// Creates components by type name, for templates and the driver.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Caster = bool (*)(const Component*);
    static bool Register(const std::string& typeName, Factory factory);
    // Lets lookups by name find derived types too ("AMap" finds a Map0).
    static bool RegisterType(const std::string& typeName, Caster isA);
    static bool IsA(const Component* component, const std::string& typeName);
    static std::unique_ptr<Component> Create(const std::string& typeName);
    static bool Has(const std::string& typeName);
    static std::vector<std::string> Names();
};

// Place once in the component's .cpp file.
#define ENGINE_REGISTER_COMPONENT(Type)                                                          \
    namespace {                                                                                  \
    const bool registered_##Type =                                                               \
        ::engine::ComponentRegistry::Register(                                                   \
            Type::kTypeName, [] { return std::unique_ptr<::engine::Component>(new Type()); }) && \
        ::engine::ComponentRegistry::RegisterType(Type::kTypeName, [](const ::engine::Component* c) { \
            return dynamic_cast<const Type*>(c) != nullptr;                                      \
        });                                                                                      \
    }

// For an abstract base that templates never create but lookups name.
#define ENGINE_REGISTER_ABSTRACT_COMPONENT(Type)                                                  \
    namespace {                                                                                   \
    const bool registered_##Type = ::engine::ComponentRegistry::RegisterType(                     \
        Type::kTypeName, [](const ::engine::Component* c) { return dynamic_cast<const Type*>(c) != nullptr; }); \
    }

}
