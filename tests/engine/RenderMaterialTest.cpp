/*
 * Checks how materials are read from JSON content and how a mesh renderer comes to hold them. The
 * fixture writes two materials, which the tests load directly or list on a renderer. Renderer
 * tests work under an inactive parent: they create the node, fill in the fields, switch the parent
 * on and only then read Materials(), since the fields have to be in place before the renderer
 * wakes.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "AnimTestContent.h"

using namespace engine;

namespace {

class RenderMaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        content.Write("Materials/Ice", R"({"color": "#80C0FF", "texture": "Sprites/ice", "lit": false, "emission": 0.5})");
        content.Write("Materials/Glass", R"({"color": [1, 1, 1, 0.5]})");
    }
    MeshRenderer* Renderer(std::vector<Asset> assets, Node* parent = nullptr) {
        Node* node = scene.CreateNode("Mesh", parent);
        auto* renderer = node->AddComponent<MeshRenderer>();
        // Fields are set before creation in a template; an inactive parent lets the test do the same.
        renderer->materialAssets = std::move(assets);
        return renderer;
    }

    AnimTestContent content;
    Scene scene;
};

TEST_F(RenderMaterialTest, LoadsEveryField) {
    const Material ice = Material::Load("Materials/Ice");
    // Hex 80 is 128, so red is 128 / 255, about 0.502; the last pair, FF, gives a blue of 1.
    EXPECT_NEAR(ice.color.r, 128 / 255.0f, 1e-4f);
    EXPECT_NEAR(ice.color.b, 1.0f, 1e-4f);
    EXPECT_EQ(ice.texture, "Sprites/ice");
    EXPECT_FALSE(ice.lit);
    EXPECT_FLOAT_EQ(ice.emission, 0.5f);
    EXPECT_FALSE(ice.transparent);
    EXPECT_TRUE(Material::Load("Materials/Glass").transparent) << "alpha below 1";
}

TEST_F(RenderMaterialTest, MissingOrBrokenMaterialIsPlainWhiteWithALogLine) {
    // Both values have the wrong form: a colour word instead of hex digits or a number list, and a
    // string where a flag belongs.
    content.Write("Materials/Broken", R"({"color": "blue", "lit": "yes"})");
    for (const char* path : {"Materials/Nowhere", "Materials/Broken"}) {
        Log::Clear();
        const Material m = Material::Load(path);
        EXPECT_EQ(m.color, Color::White()) << path;
        EXPECT_TRUE(Log::Contains(path)) << path;
    }
}

TEST_F(RenderMaterialTest, RendererOwnsItsCopiesSoSetColorChangesOnlyIt) {
    Node* hidden = scene.CreateNode("Hidden");
    hidden->SetActive(false);
    MeshRenderer* a = Renderer({{"Materials/Ice"}, {"Materials/Glass"}}, hidden);
    MeshRenderer* b = Renderer({{"Materials/Ice"}}, hidden);
    hidden->SetActive(true);
    ASSERT_EQ(a->Materials().size(), 2u);
    EXPECT_EQ(a->Materials()[0], Material::Load("Materials/Ice"));
    // One call recolours both slots of a, while b keeps the ice colour although it was filled from
    // the same asset.
    a->SetColor(Color::Black());
    EXPECT_EQ(a->Materials()[0].color, Color::Black());
    EXPECT_EQ(a->Materials()[1].color, Color::Black());
    EXPECT_EQ(b->Materials()[0].color, Material::Load("Materials/Ice").color);

    Material frozen;
    frozen.texture = "Sprites/frozen";
    b->SetAllMaterials(frozen);
    EXPECT_EQ(b->Materials()[0], frozen);
    EXPECT_EQ(a->Materials()[0].texture, "Sprites/ice");
}

TEST_F(RenderMaterialTest, WithoutAssetsTheColourAndLitFieldsMakeOneMaterial) {
    Node* hidden = scene.CreateNode("Hidden");
    hidden->SetActive(false);
    MeshRenderer* r = Renderer({}, hidden);
    // With no assets listed, these two fields are the only source for the material, so one slot is
    // expected rather than none.
    r->color = {1, 0, 0, 1};
    r->lit = false;
    hidden->SetActive(true);
    ASSERT_EQ(r->Materials().size(), 1u);
    EXPECT_EQ(r->Materials()[0].color, Color(1, 0, 0, 1));
    EXPECT_FALSE(r->Materials()[0].lit);
}

TEST_F(RenderMaterialTest, ColourSetBeforeCreationIsKept) {
    Node* hidden = scene.CreateNode("Hidden");
    hidden->SetActive(false);
    MeshRenderer* r = Renderer({{"Materials/Ice"}}, hidden);
    // The colour arrives while the renderer is still asleep, so it has to outlast the loading of
    // the asset: black replaces the ice colour, yet the texture stays.
    r->SetColor(Color::Black());
    hidden->SetActive(true);
    EXPECT_EQ(r->Materials()[0].color, Color::Black());
    EXPECT_EQ(r->Materials()[0].texture, "Sprites/ice");
}

}
