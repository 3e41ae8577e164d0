#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/serial/Asset.h"

namespace engine {

// Draws a built-in mesh shape with one or more material slots.
class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer)
public:
    // "box", "roundedBox", "sphere", "capsule", "cylinder", "cone", "plane", "torus"
    std::string mesh = "box";
    glm::vec3 size{1.0f};  // extents of the shape before the node's scale
    std::vector<Asset> materialAssets;  // loaded into materials when created
    Color color = Color::White();       // main colour of the first material when no asset is set
    bool lit = true;
    bool castShadows = true;

    void Visit(FieldVisitor& v) override;
    void Awake() override;

    // This renderer's own copies, built from the fields on first use (Awake at the latest).
    std::vector<Material>& Materials();
    const std::vector<Material>& Materials() const { return materials_; }
    // Every slot takes a copy of the material.
    void SetAllMaterials(const Material& material);
    // Main colour of every material of this renderer.
    void SetColor(const Color& c);

private:
    void BuildMaterials();

    std::vector<Material> materials_;
    bool materialsBuilt_ = false;
};

}
