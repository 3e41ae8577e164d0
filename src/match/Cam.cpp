/*
 * Moves the match camera between its resting view, a close view of the player and a final look at
 * them. The controller node travels to the player while the camera, parented to it, moves and
 * turns in local space, so both tweens together make the zoom. SetCamera must come first: it
 * records the resting pose that Zoom scales and UnZoom returns to.
 */
#include "match/Cam.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "contestants/Player.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/NodeTweens.h"
#include "match/AMap.h"
#include "match/Game.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Cam)

namespace {
constexpr float kZoomDistance = 9.0f;              // camera distance from the controller when zoomed
constexpr glm::vec3 kZoomAngles{18.0f, 0.0f, 0.0f};  // pitched down, facing forward
constexpr float kAbovePlayer = 3.0f;               // where the controller goes when zoomed
constexpr float kLookAbovePlayer = 1.0f;           // the point the final look aims at
constexpr float kFinishDuration = 0.3f;
}

void Cam::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("ovCamera", ovCamera);
    v.Field("_defaultPos", _defaultPos);
    v.Field("_defaultRot", _defaultRot);
    v.Field("isZoomed", _isZoomed);
}

void Cam::SetCamera(engine::Camera* c) {
    if (!c) {
        engine::Log::Error("[Cam] SetCamera without a camera");
        return;
    }
    // Adopting the same camera again must not destroy it. The one replaced draws no more, not even
    // in this frame (it would draw the whole world once more under the new camera's picture).
    if (ovCamera && ovCamera.Get() != c) {
        engine::Node* previous = ovCamera->GetNode();
        previous->SetActive(false);
        if (engine::Scene* scene = previous->GetScene()) scene->Destroy(previous);
    }
    ovCamera = c;
    c->GetNode()->SetParent(GetNode(), true);
    // Taken in world space but used by UnZoom as a local target, so the controller should be at
    // the origin and unrotated when a camera is adopted.
    _defaultPos = c->GetNode()->Position();
    _defaultRot = c->GetNode()->EulerAngles();
}

// The flag is set at once here but cleared by UnZoom only when the camera has finished turning
// back, so it stays true through both moves.
void Cam::Zoom() {
    _isZoomed = true;
    if (engine::Node* player = PlayerNode())
        engine::tweens::Move(GetNode(), player->Position() + glm::vec3(0.0f, kAbovePlayer, 0.0f), ANIM_SPEED);
    engine::Node* camera = CameraNode();
    if (!camera) return;
    engine::tweens::LocalMove(camera, ZoomedCameraPosition(), ANIM_SPEED);
    engine::tweens::LocalRotate(camera, kZoomAngles, ANIM_SPEED);
}

void Cam::UnZoom() {
    engine::tweens::Move(GetNode(), glm::vec3(0.0f), ANIM_SPEED);
    engine::Node* camera = CameraNode();
    // No tween will complete without a camera, so the flag has to be cleared here.
    if (!camera) {
        _isZoomed = false;
        return;
    }
    engine::tweens::LocalMove(camera, _defaultPos, ANIM_SPEED);
    const engine::Ref<Cam> self(this);
    engine::tweens::LocalRotate(camera, _defaultRot, ANIM_SPEED)->OnComplete([self] {
        if (self) self->_isZoomed = false;
    });
}

void Cam::Finish() {
    engine::Node* camera = CameraNode();
    engine::Node* player = PlayerNode();
    if (!camera || !player) return;
    const glm::vec3 target = player->Position() + glm::vec3(0.0f, kLookAbovePlayer, 0.0f);
    const glm::vec3 direction = target - camera->Position();
    // A zero vector cannot be normalized, so the camera keeps its rotation when it sits on the
    // target.
    if (glm::length(direction) <= 0.00001f) return;
    const glm::quat look = glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0.0f, 1.0f, 0.0f));
    engine::tweens::Rotate(camera, glm::degrees(glm::eulerAngles(look)), kFinishDuration);
}

engine::Node* Cam::CameraNode() const { return ovCamera ? ovCamera->GetNode() : nullptr; }

engine::Node* Cam::PlayerNode() const {
    Game* controller = game().Get();
    AMap* map = controller ? controller->map.Get() : nullptr;
    Player* player = map ? map->player.Get() : nullptr;
    if (!player) {
        engine::Log::Error("[Cam] no player's contestant to look at");
        return nullptr;
    }
    return player->GetNode();
}

// Keeps the direction of the resting position and sets its length to 9: (0, 6, -8) has length 10
// and becomes (0, 5.4, -7.2). A resting position at the origin has no direction and gives the
// origin.
glm::vec3 Cam::ZoomedCameraPosition() const {
    const float length = glm::length(_defaultPos);
    if (length <= 0.00001f) return glm::vec3(0.0f);
    return _defaultPos / length * kZoomDistance;
}

}
