#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Camera;
class Node;
}

namespace Orvanta {

// The scene's camera controller: adopts each map's camera as its child and moves it between
// the wide view of the stage, the close view on the player and the final look at the player.
// Its own node stays unrotated and unscaled, so the adopted world pose serves as local pose.
class Cam : public OvBehaviour {
    ENGINE_COMPONENT(Cam)
public:
    static constexpr float ANIM_SPEED = 0.5f;  // seconds of every zoom and un-zoom movement

    engine::Ref<engine::Camera> ovCamera;

    // True from the start of a zoom until an un-zoom's rotation has finished.
    bool isZoomed() const { return _isZoomed; }

    // Adopts a map's camera; the previously adopted one is destroyed.
    void SetCamera(engine::Camera* c);
    void Zoom();
    void UnZoom();
    void Finish();

    void Visit(engine::FieldVisitor& v) override;

private:
    engine::Node* CameraNode() const;
    // The player's contestant on the current map; null with an error line when there is none.
    engine::Node* PlayerNode() const;
    glm::vec3 ZoomedCameraPosition() const;

    glm::vec3 _defaultPos{0.0f};
    glm::vec3 _defaultRot{0.0f};
    bool _isZoomed = false;
};

}
