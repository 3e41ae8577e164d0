/*
 * Visits the fields that Image, RawImage and Text share; their own visits call this first.
 */
#include "engine/ui/Graphic.h"

#include "engine/serial/FieldVisitor.h"

namespace engine {

void Graphic::Visit(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

}
