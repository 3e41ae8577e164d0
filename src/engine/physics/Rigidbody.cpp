/*
 * Registers the body component and passes its settings to a visitor under fixed names; the resting
 * flag is not among them.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::Visit(FieldVisitor& v) {
    v.Field("isKinematic", isKinematic);
    v.Field("useGravity", useGravity);
    v.Field("velocity", velocity);
    v.Field("angularVelocity", angularVelocity);
    v.Field("drag", drag);
    v.Field("bounciness", bounciness);
    v.Field("friction", friction);
}

}
