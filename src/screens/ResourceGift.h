#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/serial/Asset.h"

namespace Orvanta {

// What a gift holds: a power-up key ("next", "half", "reload") or "all", its picture and its name.
// Placed in content as a component on its own node, so the gift lists can reference it.
class ResourceGift : public engine::Component {
    ENGINE_COMPONENT(ResourceGift)
public:
    std::string key;
    engine::Asset sprite;
    std::string name;

    void Visit(engine::FieldVisitor& v) override;
};

}
