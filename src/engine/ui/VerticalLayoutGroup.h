/*
 * Sets up the shared linear layout for a vertical run of children.
 */
#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

// Children top to bottom.
class VerticalLayoutGroup : public LinearLayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

}
