/*
 * Registers the left-to-right group; the layout itself is inherited from LinearLayoutGroup.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup)

}
