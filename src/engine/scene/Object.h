#pragma once
#include <cstdint>

namespace engine {

// Identity of a live object: a slot in the object table and the slot's generation.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    bool IsNull() const { return generation == 0; }
};

// Base of nodes and components. Every object owns a slot so that weak handles can test it.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    static Object* Resolve(ObjectId id);

private:
    ObjectId id_;
};

}
