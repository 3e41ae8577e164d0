/*
 * Passes a colour on to a renderer and ignores a null one.
 */
#include "util/OvRendererExtensions.h"

#include "engine/render/MeshRenderer.h"

namespace Orvanta {

void OvRendererExtensions::SetColor(engine::MeshRenderer* r, const engine::Color& c) {
    if (r) r->SetColor(c);
}

}
