#pragma once
#include "engine/serial/Asset.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    Asset sprite;  // "Sprites/UI/coin"; empty draws a plain rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;      // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom...
    bool fillClockwise = true;
    float fillAmount = 1.0f;  // 0..1, used when type is Filled
    bool preserveAspect = false;

    void Visit(FieldVisitor& v) override;
    void SetFillAmount(float amount);
};

class RawImage : public Graphic {
    ENGINE_COMPONENT(RawImage)
public:
    Asset texture;      // a picture by content path
    int renderTexture = -1;  // or the render texture a camera draws into

    void Visit(FieldVisitor& v) override;
};

}
