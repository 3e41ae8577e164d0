/*
 * Wraps an ObjectId as a typed pointer that looks its object up in the object table on each use.
 */
#pragma once
#include <cstddef>

#include "engine/scene/Object.h"

namespace engine {

// Weak handle to a node or component: reads as null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    // Resolves the source first, so a handle whose object is gone converts to a null id.
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Compares live objects, so two handles to different destroyed objects are equal.
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    ObjectId Id() const { return id_; }
    void SetId(ObjectId id) { id_ = id; }

private:
    ObjectId id_;
};

}
