/*
 * Builds the 3D view of one trophy and paints it from the rank saved for its slot. EditorGenerate
 * creates the view object with the model and light, while OnEnable only recolours it, so a rank
 * saved in between shows the next time the view is enabled. Both depend on the owning UITrophies,
 * for zoom and model or for the map number and colours.
 */
#include "screens/UITrophiesTrophy.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "screens/Object3DTo2D.h"
#include "screens/UITrophies.h"
#include "screens/UITrophiesDataManager.h"
#include "util/OvNodeExtensions.h"
#include "util/OvRendererExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UITrophiesTrophy)

void UITrophiesTrophy::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("trophies", trophies);
    v.Field("num", num);
    v.Field("_trophyObject", _trophyObject);
}

void UITrophiesTrophy::EditorGenerate() {
    // Old children go first, from the last one, so generating again replaces the view instead of
    // adding a second.
    engine::Node* node = GetNode();
    while (node->ChildCount() > 0) node->GetScene()->DestroyImmediate(node->Child(node->ChildCount() - 1));
    if (!trophies) return;
    _trophyObject = OvNodeExtensions::AddNodeRT<Object3DTo2D>(node, "Object3DTo2D", UITrophies::VIEW_WIDTH,
                                                             UITrophies::VIEW_HEIGHT);
    _trophyObject->Init(UITrophies::VIEW_WIDTH, UITrophies::VIEW_HEIGHT, trophies->zoom);
    _trophyObject->SetObject(trophies->pfTrophy);
    _trophyObject->AddLight(LIGHT_RANGE, LIGHT_INTENSITY, engine::Light::Kind::Point);
}

void UITrophiesTrophy::OnEnable() {
    if (_trophyObject) SetColor();
}

void UITrophiesTrophy::SetColor() {
    if (!_trophyObject || !_trophyObject->instanciatedObject || !trophies) return;
    auto* renderer = _trophyObject->instanciatedObject->GetComponentInChildren<engine::MeshRenderer>(true);
    if (!renderer) return;
    const int rank = UITrophiesDataManager::Trophy(trophies->numMap, num);
    OvRendererExtensions::SetColor(renderer, trophies->ColorOf(rank));
    // With the default names rank 2 picks "Standard", which is lit, and rank 0 picks "Unlit",
    // which is flat.
    const bool lit = UITrophies::IsWon(rank) ? trophies->shaderStandard != UITrophies::SHADER_UNLIT
                                             : trophies->shaderUnlit != UITrophies::SHADER_UNLIT;
    for (engine::Material& material : renderer->Materials()) material.lit = lit;
}

}
