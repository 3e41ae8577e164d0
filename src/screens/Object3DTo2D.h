/*
 * Declares the component that shows a model as a flat picture. Its references are filled by Init
 * or by loading through Visit, and the remaining calls work on them.
 */
#pragma once
#include "engine/render/Camera.h"
#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "match/OvBehaviour.h"

namespace engine {
class Node;
class RawImage;
}

namespace Orvanta {

// Renders a 3D object into a picture on the interface through its own camera and render texture.
class Object3DTo2D : public OvBehaviour {
    ENGINE_COMPONENT(Object3DTo2D)
public:
    static constexpr float CHILD_SIZE = 100.0f;
    // Together with NEAR_CLIP this bounds what the camera draws: from 0.01 to 10 units away.
    static constexpr float FAR_CLIP = 10.0f;
    static constexpr float NEAR_CLIP = 0.01f;
    static constexpr float TURN_TIME = 2.0f;

    engine::Ref<engine::Node> _gRotation;
    engine::Ref<engine::RawImage> _rawImage;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Node> instanciatedObject;
    // Stays at -1 until Init takes a number for this instance.
    int _renderTexture = -1;

    void Init(int x, int y, float z);
    static void ScaleXY(engine::Node* g);
    void SetObject(const engine::Asset& item);
    void Rotation();
    void AddLight(float range, float intensity, engine::Light::Kind type);

    void Visit(engine::FieldVisitor& v) override;

private:
    static int NextRenderTexture();
};

}
