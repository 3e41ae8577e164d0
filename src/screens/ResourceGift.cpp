/*
 * Registers the gift component and maps its three fields to the names used in content.
 */
#include "screens/ResourceGift.h"

#include "engine/serial/FieldVisitor.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(ResourceGift)

void ResourceGift::Visit(engine::FieldVisitor& v) {
    v.Field("key", key);
    v.Field("sprite", sprite);
    v.Field("name", name);
}

}
