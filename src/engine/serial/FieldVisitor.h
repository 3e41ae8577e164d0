/*
 * Lets one field description per component serve several kinds of walk. A component passes each
 * field by name and reference, and the visitor decides whether to read it, write it or leave it.
 * Plain values go straight to the virtual overloads, while enums, Ref handles and lists of handles
 * are first reduced by templates to an int or to ids, since a template cannot be virtual. Whatever
 * the visitor leaves in the reduced value is then written back to the field.
 */
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"

namespace engine {

class Node;
class Component;

// One description of a component's fields, walked by template loading, cloning and field reads.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, int& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, glm::vec2& value) = 0;
    virtual void Field(const char* name, glm::vec3& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;
    virtual void Field(const char* name, Asset& value) = 0;
    virtual void Field(const char* name, std::vector<int>& value) = 0;
    virtual void Field(const char* name, std::vector<float>& value) = 0;
    virtual void Field(const char* name, std::vector<bool>& value) = 0;
    virtual void Field(const char* name, std::vector<std::string>& value) = 0;
    virtual void Field(const char* name, std::vector<Color>& value) = 0;
    virtual void Field(const char* name, std::vector<Asset>& value) = 0;

    template <class E>
        requires std::is_enum_v<E>
    void Field(const char* name, E& value) {
        // Starts from the current value, so a visitor need only know ints, and one that ignores
        // the field leaves the enum unchanged.
        int raw = static_cast<int>(value);
        Field(name, raw);
        value = static_cast<E>(raw);
    }

    template <class T>
    void Field(const char* name, Ref<T>& ref) {
        ObjectId id = ref.Id();
        Reference(name, id, TypeOf<T>());
        ref.SetId(id);
    }

    template <class T>
    void Field(const char* name, std::vector<Ref<T>>& refs) {
        std::vector<ObjectId> ids;
        for (const Ref<T>& r : refs) ids.push_back(r.Id());
        References(name, ids, TypeOf<T>());
        // The visitor may change the length: two handles in and three ids out give three handles,
        // in the order of the ids.
        refs.assign(ids.size(), Ref<T>());
        for (size_t i = 0; i < ids.size(); ++i) refs[i].SetId(ids[i]);
    }

    // What a visitor can still learn about T once the handle is reduced to an id; matches answers
    // false for null and for an object of another class.
    struct RefType {
        bool isNode;
        const char* typeName;
        bool (*matches)(Object*);
    };

protected:
    virtual void Reference(const char* name, ObjectId& id, const RefType& type) = 0;
    virtual void References(const char* name, std::vector<ObjectId>& ids, const RefType& type) = 0;

private:
    template <class T>
    static RefType TypeOf() {
        if constexpr (std::is_same_v<T, Node>) {
            return {true, "Node", [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
        } else {
            // A component type used in a Ref must have a static kTypeName and be complete where
            // its Field call is compiled.
            return {false, T::kTypeName, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
        }
    }
};

// A visitor that passes over every field it does not override: for walks that look at a few kinds.
class PartialFieldVisitor : public FieldVisitor {
public:
    using FieldVisitor::Field;
    // The using above keeps the enum and Ref templates visible, which these overrides would
    // otherwise hide; a subclass that overrides Field needs the same line.
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, bool&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, glm::vec2&) override {}
    void Field(const char*, glm::vec3&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, Asset&) override {}
    void Field(const char*, std::vector<int>&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, std::vector<bool>&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, std::vector<Color>&) override {}
    void Field(const char*, std::vector<Asset>&) override {}

protected:
    // The ids stay untouched, so Field writes the same handles back.
    void Reference(const char*, ObjectId&, const RefType&) override {}
    void References(const char*, std::vector<ObjectId>&, const RefType&) override {}
};

}
