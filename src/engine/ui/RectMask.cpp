/*
 * Registers the mask, a marker component with no fields or behaviour of its own.
 */
#include "engine/ui/RectMask.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectMask)

}
