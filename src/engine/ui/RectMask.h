#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Clips what the node and everything below it draw to the node's rectangle, and lets presses
// reach them only inside it: a scrolling list shows a window of its items.
class RectMask : public Component {
    ENGINE_COMPONENT(RectMask)
};

}
