/*
 * Registers the two picture components and visits their fields after those of Graphic. Drawing is
 * not done here; the fields only describe the picture.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image)
ENGINE_REGISTER_COMPONENT(RawImage)

void Image::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("sprite", sprite);
    v.Field("imageType", type);  // "type" names the component in templates
    v.Field("fillMethod", fillMethod);
    v.Field("fillOrigin", fillOrigin);
    v.Field("fillClockwise", fillClockwise);
    v.Field("fillAmount", fillAmount);
    v.Field("preserveAspect", preserveAspect);
}

void Image::SetFillAmount(float amount) {
    // The comparison is false for NaN, which is why it is tested this way round; std::min alone
    // could let NaN through.
    fillAmount = amount >= 0.0f ? std::min(amount, 1.0f) : 0.0f;  // NaN lands on 0
}

void RawImage::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("texture", texture);
    v.Field("renderTexture", renderTexture);
}

}
