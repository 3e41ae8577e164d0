/*
 * Fixes the axis of LinearLayoutGroup at 0, so children advance along x.
 */
#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

// Children left to right.
class HorizontalLayoutGroup : public LinearLayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

}
