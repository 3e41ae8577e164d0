#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// Something drawn on a canvas with a colour; images and texts share fading and tinting.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void Visit(FieldVisitor& v) override;
    void SetAlpha(float alpha) { color.a = alpha; }
};

}
