/*
 * Builds a small private stage for showing a model inside the interface. Init creates a pivot, a
 * picture and a camera as children, and joins camera and picture through one render texture
 * number. SetObject then hangs a model on the pivot, and Rotation turns the pivot rather than the
 * model. Init has to come first: without the pivot or camera the other calls return without
 * showing, turning or lighting anything.
 */
#include "screens/Object3DTo2D.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "util/OvNodeExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Object3DTo2D)

void Object3DTo2D::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("_gRotation", _gRotation);
    v.Field("_rawImage", _rawImage);
    v.Field("_camera", _camera);
    v.Field("instanciatedObject", instanciatedObject);
    v.Field("_renderTexture", _renderTexture);
}

// The counter is shared by all instances, so two stages do not draw into the same texture. Numbers
// start at 1, which keeps them apart from the field's initial -1.
int Object3DTo2D::NextRenderTexture() {
    static int next = 1;
    return next++;
}

void Object3DTo2D::Init(int x, int y, float z) {
    engine::Node* node = GetNode();
    _gRotation = OvNodeExtensions::AddNodeRT(node, "Rotation", CHILD_SIZE, CHILD_SIZE);
    _rawImage = OvNodeExtensions::AddNodeRT<engine::RawImage>(node, "RawImage", CHILD_SIZE, CHILD_SIZE);
    // The picture is for display only, so it must not catch touches meant for controls around it.
    _rawImage->raycastTarget = false;
    ScaleXY(_rawImage->GetNode());
    _camera = OvNodeExtensions::AddNodeRT<engine::Camera>(node, "Camera", CHILD_SIZE, CHILD_SIZE);

    _renderTexture = NextRenderTexture();
    _camera->GetNode()->SetLocalPosition(glm::vec3(0.0f));
    // Camera and picture must hold the same number, or the picture would not show what this camera
    // draws.
    _camera->targetTexture = _renderTexture;
    _camera->targetSize = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    _camera->farPlane = FAR_CLIP;
    _camera->nearPlane = NEAR_CLIP;
    _rawImage->renderTexture = _renderTexture;
    // The camera sits at the local origin, so z sets how far the model stands from it. Beyond
    // FAR_CLIP the model is cut away.
    _gRotation->SetLocalPosition(glm::vec3(0.0f, 0.0f, z));
}

// Anchors at the parent's corners with no extra size make the rectangle fill its parent: in a 300
// by 200 parent it becomes 300 by 200.
void Object3DTo2D::ScaleXY(engine::Node* g) {
    auto* rect = g->GetComponent<engine::RectTransform>();
    if (!rect) return;
    rect->anchorMin = glm::vec2(0.0f);
    rect->anchorMax = glm::vec2(1.0f);
    rect->sizeDelta = glm::vec2(0.0f);
    rect->SetAnchoredPosition(glm::vec2(0.0f));
}

// The old model goes first, even when the new item is empty, so an empty asset clears the stage.
void Object3DTo2D::SetObject(const engine::Asset& item) {
    if (instanciatedObject) GetNode()->GetScene()->DestroyImmediate(instanciatedObject.Get());
    instanciatedObject = nullptr;
    if (!_gRotation || item.Empty()) return;
    engine::Node* shown = engine::Template::Instantiate(item, _gRotation.Get());
    if (!shown) return;
    shown->SetLocalPosition(glm::vec3(0.0f));
    shown->SetLocalEulerAngles(glm::vec3(0.0f));
    instanciatedObject = shown;
}

void Object3DTo2D::Rotation() {
    if (!_gRotation) return;
    // A full turn ends at the angle it began, for example 30 to 390 degrees. FastBeyond360 keeps
    // the tween from shortening that to no movement.
    const glm::vec3 turned = _gRotation->LocalEulerAngles() + glm::vec3(0.0f, 360.0f, 0.0f);
    engine::tweens::LocalRotate(_gRotation.Get(), turned, TURN_TIME, engine::RotateMode::FastBeyond360);
}

// The light sits on the camera's node, so it follows the viewpoint. Each call adds one more light.
void Object3DTo2D::AddLight(float range, float intensity, engine::Light::Kind type) {
    if (!_camera) return;
    auto* light = _camera->GetNode()->AddComponent<engine::Light>();
    light->kind = type;
    light->range = range;
    light->intensity = intensity;
}

}
