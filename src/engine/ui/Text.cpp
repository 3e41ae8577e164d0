/*
 * Registers the text label and visits its fields after those of Graphic. Line breaking and
 * automatic sizing are left to TextLayout, which reads them.
 */
#include "engine/ui/Text.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text)

void Text::Visit(FieldVisitor& v) {
    Graphic::Visit(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("bold", bold);
    v.Field("alignment", alignment);
    v.Field("wrap", wrap);
    v.Field("autoSize", autoSize);
    v.Field("minSize", minSize);
}

}
