/*
 * Checks how a JSON description becomes a tree of nodes with components, and how a live tree is
 * cloned. Holder has a field of each kind the tests need, including references to nodes and
 * components given as paths. The fixture parses one description, and the tests instantiate it,
 * clone the result or break a copy of it. References must be resolved before Awake runs, and
 * faults are logged and counted rather than ending the build. A separate test checks which content
 * paths are refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"

using namespace engine;

namespace {

class Holder : public Component {
    ENGINE_COMPONENT(Holder)
public:
    int count = 1;
    float speed = 0.5f;
    std::string label;
    Color tint;
    std::vector<bool> flags;
    Asset icon;
    Ref<Node> target;
    Ref<Holder> partner;
    std::vector<Ref<Holder>> all;
    int awakeCount = 0;
    bool partnerKnownAtAwake = false;

    // These names are the keys used in the description. The two members that record Awake are left
    // out, so a description cannot set them.
    void Visit(FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("tint", tint);
        v.Field("flags", flags);
        v.Field("icon", icon);
        v.Field("target", target);
        v.Field("partner", partner);
        v.Field("all", all);
    }
    void Awake() override {
        ++awakeCount;
        // Notes whether the reference was already resolved when Awake ran; checking it afterwards
        // would not show the order.
        partnerKnownAtAwake = static_cast<bool>(partner);
    }
};

// Reference paths start at the root of this tree: Arm/Hand names a node, and Arm#Holder the Holder
// on the node Arm. The last two digits of the tint are its alpha, hex 80 or 128.
const char* kTree = R"({
  // comments are allowed
  "name": "Root", "position": [1, 2, 3],
  "components": [{"type": "Holder", "count": 7, "speed": 2.5, "label": "root", "tint": "#FF000080",
                  "flags": [true, false, true, false], "icon": "Sprites/UI/coin",
                  "target": "Arm/Hand", "partner": "Arm#Holder", "all": ["", "Arm"]}],
  "children": [
    {"name": "Arm", "components": [{"type": "Holder", "label": "arm", "partner": ""}],
     "children": [{"name": "Hand", "active": false}]}
  ]
})";

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        nlohmann::json j;
        std::string error;
        ASSERT_TRUE(ContentStore::ParseJson(kTree, description, error)) << error;
        // Discards errors counted earlier, so the exact counts checked in the tests cover only
        // their own calls.
        Template::TakeErrorCount();
    }
    Scene scene;
    nlohmann::json description;
};

TEST_F(TemplateTest, InstantiateSetsFieldsAndInternalReferencesBeforeAwake) {
    Node* root = Template::Instantiate(description, "test", nullptr, &scene);
    ASSERT_NE(root, nullptr);
    auto* holder = root->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->count, 7);
    EXPECT_FLOAT_EQ(holder->speed, 2.5f);
    EXPECT_NEAR(holder->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(holder->flags, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(holder->icon.path, "Sprites/UI/coin");
    EXPECT_EQ(holder->target.Get(), root->FindPath("Arm/Hand"));
    // Hand is described as inactive, and a reference to it resolves all the same.
    EXPECT_FALSE(holder->target->ActiveSelf());
    auto* arm = root->FindChild("Arm")->GetComponent<Holder>();
    EXPECT_EQ(holder->partner.Get(), arm);
    // Root and arm point at each other, so neither could be resolved in full before both
    // components exist.
    EXPECT_EQ(arm->partner.Get(), holder);
    ASSERT_EQ(holder->all.size(), 2u);
    EXPECT_EQ(holder->all[1].Get(), arm);
    EXPECT_TRUE(holder->partnerKnownAtAwake);
    EXPECT_EQ(holder->awakeCount, 1);
    EXPECT_FLOAT_EQ(root->LocalPosition().y, 2.0f);
    EXPECT_EQ(Template::TakeErrorCount(), 0);
}

TEST_F(TemplateTest, CloneRepointsInternalReferencesAndKeepsExternalOnes) {
    Node* outside = scene.CreateNode("Outside");
    Node* root = Template::Instantiate(description, "test", nullptr, &scene);
    auto* original = root->GetComponent<Holder>();
    // Changed after the build, so finding 42 in the copy shows that Clone takes the live values
    // and not the 7 of the description.
    original->count = 42;
    auto* arm = root->FindChild("Arm")->GetComponent<Holder>();
    // This target lies outside the cloned tree. The copy has no counterpart for it, so the
    // reference must go on naming the same node, while those within the tree move to the copies.
    arm->target = outside;
    Node* copy = Template::Clone(root, nullptr, &scene);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    auto* cloned = copy->GetComponent<Holder>();
    auto* clonedArm = copy->FindChild("Arm")->GetComponent<Holder>();
    EXPECT_EQ(cloned->count, 42);
    EXPECT_EQ(cloned->partner.Get(), clonedArm);
    EXPECT_EQ(clonedArm->partner.Get(), cloned);
    EXPECT_EQ(cloned->target.Get(), copy->FindPath("Arm/Hand"));
    EXPECT_EQ(clonedArm->target.Get(), outside);
    EXPECT_EQ(Template::TakeErrorCount(), 0);
}

TEST_F(TemplateTest, BrokenDescriptionsAreLoggedAndSkipped) {
    nlohmann::json broken = description;
    // Three separate faults: a string for a number, a path to a node that does not exist and an
    // unknown component type. Each adds one to the error count, and the rest of the tree is still
    // built.
    broken["components"][0]["count"] = "seven";
    broken["components"][0]["partner"] = "Nowhere#Holder";
    broken["children"][0]["components"].push_back({{"type", "NoSuchType"}});
    Log::Clear();
    Node* root = Template::Instantiate(broken, "broken", nullptr, &scene);
    ASSERT_NE(root, nullptr);
    // The bad value leaves the field at the default from the class, 1.
    EXPECT_EQ(root->GetComponent<Holder>()->count, 1);
    EXPECT_FALSE(root->GetComponent<Holder>()->partner);
    EXPECT_EQ(Template::TakeErrorCount(), 3);
    EXPECT_TRUE(Log::Contains("NoSuchType"));
    EXPECT_TRUE(Log::Contains("\"count\""));
}

TEST(ContentStoreTest, RefusesPathsOutsideTheAssets) {
    ContentStore::SetRoot(CROWDQUIZ_ASSETS);
    // The third path starts inside the assets but goes down one level and up two, so it ends
    // outside them.
    for (const char* path : {"../CMakeLists", "/etc/passwd", "Maps/../../x", ""}) EXPECT_FALSE(ContentStore::IsSafePath(path)) << path;
    EXPECT_FALSE(ContentStore::ReadText("../CMakeLists.txt").has_value());
    EXPECT_TRUE(ContentStore::IsSafePath("Maps/Map0"));
}

}

ENGINE_REGISTER_COMPONENT(Holder)
