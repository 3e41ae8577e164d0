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
    static bool Register(const std::string& typeName, Factory factory);
    static std::unique_ptr<Component> Create(const std::string& typeName);
    static bool Has(const std::string& typeName);
    static std::vector<std::string> Names();
};

// Place once in the component's .cpp file.
#define ENGINE_REGISTER_COMPONENT(Type)                                                    \
    namespace {                                                                            \
    const bool registered_##Type = ::engine::ComponentRegistry::Register(                  \
        Type::kTypeName, [] { return std::unique_ptr<::engine::Component>(new Type()); }); \
    }

}
