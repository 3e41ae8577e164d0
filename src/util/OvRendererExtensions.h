#pragma once
#include "engine/core/Color.h"

namespace engine {
class MeshRenderer;
}

namespace Orvanta {

class OvRendererExtensions {
public:
    // The main colour of every material of r (its own material copies).
    static void SetColor(engine::MeshRenderer* r, const engine::Color& c);
};

}
