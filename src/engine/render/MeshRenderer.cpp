/*
 * Keeps a renderer's material slots, built once from its serialized fields by Awake or by an
 * earlier call that needs them. Later changes to those fields do not reach the slots; go through
 * Materials, SetAllMaterials or SetColor instead.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Visit(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("size", size);
    v.Field("materialAssets", materialAssets);
    v.Field("color", color);
    v.Field("lit", lit);
    v.Field("castShadows", castShadows);
}

void MeshRenderer::Awake() { BuildMaterials(); }

std::vector<Material>& MeshRenderer::Materials() {
    BuildMaterials();
    return materials_;
}

void MeshRenderer::SetAllMaterials(const Material& material) {
    BuildMaterials();
    for (Material& m : materials_) m = material;
}

void MeshRenderer::SetColor(const Color& c) {
    BuildMaterials();
    for (Material& m : materials_) m.color = c;
}

void MeshRenderer::BuildMaterials() {
    if (materialsBuilt_) return;
    materialsBuilt_ = true;
    materials_.clear();
    for (const Asset& asset : materialAssets) materials_.push_back(Material::Load(asset.path));
    // Without assets one slot is made from color and lit, so a finished build has at least one. An
    // asset that fails to load still fills its slot.
    if (!materials_.empty()) return;
    Material plain;
    plain.color = color;
    plain.lit = lit;
    plain.transparent = color.a < 1.0f;
    materials_.push_back(plain);
}

}
