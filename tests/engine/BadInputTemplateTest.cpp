// Broken templates: each problem is logged with the template's path, the rest of the tree is still
// built and placed, and the scene keeps running.
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"

using namespace engine;

namespace {

// A component with one field of each kind the templates get wrong: number, text, node reference,
// component reference and list of references. Its values after loading show which fields were read
// and which were refused.
class BadInputProbe : public Component {
    ENGINE_COMPONENT(BadInputProbe)
public:
    // The checks expect 3 where the template's count was read and 1 where it was refused, so this
    // default must differ from the value in the fixtures.
    int count = 1;
    std::string label;
    Ref<Node> target;
    Ref<BadInputProbe> partner;
    std::vector<Ref<Node>> all;
    int updates = 0;

    // The names given here are the keys looked up in the template and the names quoted in the
    // expected error lines.
    void Visit(FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("label", label);
        v.Field("target", target);
        v.Field("partner", partner);
        v.Field("all", all);
    }
    void Update() override { ++updates; }
};

ENGINE_REGISTER_COMPONENT(BadInputProbe)

struct BadTemplate {
    const char* path;
    // Written without the "[Template] " prefix. The size is also the expected error count, so a
    // line reported three times must be listed three times.
    std::vector<std::string> errorLines;
    std::function<void(Node&)> check;  // what the built tree still holds
};

// gtest finds this by argument-dependent lookup and uses it to show the parameter; without it a
// failure would print the struct as raw bytes.
void PrintTo(const BadTemplate& c, std::ostream* os) { *os << c.path; }

class BadInputTemplateTest : public ::testing::TestWithParam<BadTemplate> {
protected:
    void SetUp() override {
        ResetEngineState();
        Log::SetEcho(false);
        Log::Clear();
        ContentStore::SetRoot(std::string(CROWDQUIZ_FIXTURES) + "/bad");
        // The result is dropped: the call is there so that errors counted by earlier tests do not
        // add to this one's total.
        Template::TakeErrorCount();
    }
    void TearDown() override {
        // The scene is emptied before the engine state is reset, and the content root goes back to
        // the real assets for tests that run later in the same program.
        scene.Clear();
        ContentStore::SetRoot(CROWDQUIZ_ASSETS);
        ResetEngineState();
    }

    Scene scene;
    // Holds on to scene, which must therefore be declared before it.
    FrameLoop loop{scene};
};

TEST_P(BadInputTemplateTest, IsLoggedAndTheRestOfTheTreeIsBuilt) {
    const BadTemplate& c = GetParam();
    Node* root = Template::Instantiate(c.path, nullptr, &scene);
    ASSERT_NE(root, nullptr);
    // Looking for each expected line cannot reveal an extra one, so the total is compared as well.
    EXPECT_EQ(Template::TakeErrorCount(), static_cast<int>(c.errorLines.size()));
    for (const std::string& line : c.errorLines) EXPECT_TRUE(Log::Contains("[Template] " + line)) << line;
    c.check(*root);
    loop.Frame(1 / 30.0f);
    // Not every template has to put the probe on its root; where it is absent, running the frame
    // is the whole check.
    if (auto* probe = root->GetComponent<BadInputProbe>()) {
        EXPECT_EQ(probe->updates, 1) << "the scene runs on";
    }
}

// Throws instead of using ASSERT, which needs a function returning void. gtest catches the
// exception and reports the test as failed.
BadInputProbe& ProbeOf(Node& root) {
    auto* probe = root.GetComponent<BadInputProbe>();
    if (!probe) throw std::runtime_error("no probe on " + root.Name());
    return *probe;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, BadInputTemplateTest,
    ::testing::Values(
        BadTemplate{"Templates/MissingNested",
                    {"Templates/MissingNested: missing template \"Templates/NoSuchTemplate\""},
                    [](Node& root) {
                        EXPECT_EQ(root.FindChild("Ghost"), nullptr);
                        // The missing nested template costs only its own node; the sibling is
                        // still built.
                        EXPECT_NE(root.FindChild("Kept"), nullptr);
                    }},
        BadTemplate{"Templates/MissingReference",
                    {"Templates/MissingReference: field \"target\" refers to no node \"Arm/Hand\"",
                     "Templates/MissingReference: field \"partner\" refers to node \"Arm\" has no BadInputProbe",
                     "Templates/MissingReference: field \"all\" refers to no node \"Leg\""},
                    [](Node& root) {
                        BadInputProbe& probe = ProbeOf(root);
                        EXPECT_EQ(probe.count, 3);
                        EXPECT_FALSE(probe.target);
                        EXPECT_FALSE(probe.partner);
                        // An entry that cannot be resolved stays in the list as an empty
                        // reference, so the list keeps its length and the other entries their
                        // index.
                        ASSERT_EQ(probe.all.size(), 2u);
                        EXPECT_EQ(probe.all[0].Get(), root.FindChild("Arm"));
                        EXPECT_FALSE(probe.all[1]);
                    }},
        BadTemplate{"Templates/SceneReference",
                    {"Templates/SceneReference: field \"target\" refers to no node \"/NoRoot/Child\""},
                    [](Node& root) { EXPECT_EQ(ProbeOf(root).count, 3); }},
        BadTemplate{"Templates/ChildNotAnObject",
                    {"Templates/ChildNotAnObject: a node must be a JSON object",
                     "Templates/ChildNotAnObject: a node must be a JSON object",
                     "Templates/ChildNotAnObject: a node must be a JSON object"},
                    [](Node& root) {
                        // Three children are refused, each with its own line, and the single valid
                        // one remains.
                        ASSERT_EQ(root.Children().size(), 1u);
                        EXPECT_EQ(root.Children()[0]->Name(), "Kept");
                    }},
        BadTemplate{"Templates/UnknownComponent",
                    {"Templates/UnknownComponent: node \"Root\" has an unknown component type \"NoSuchComponent\"",
                     "Templates/UnknownComponent: node \"Root\" has an unknown component type \"\""},
                    [](Node& root) { EXPECT_EQ(ProbeOf(root).count, 3); }},
        BadTemplate{"Templates/WrongTypes",
                    {"Templates/WrongTypes: node \"Root\" has a bad \"position\"",
                     "Templates/WrongTypes: node \"Root\" has a bad \"scale\"",
                     "Templates/WrongTypes: field \"count\" has the wrong type: \"seven\"",
                     "Templates/WrongTypes: field \"target\" must be a reference text",
                     "Templates/WrongTypes: field \"all\" must be a list of references"},
                    [](Node& root) {
                        // "seven" is refused and the default 1 stays, while the label of the same
                        // component is still read.
                        EXPECT_EQ(ProbeOf(root).count, 1);
                        EXPECT_EQ(ProbeOf(root).label, "kept");
                        EXPECT_EQ(root.LocalScale(), glm::vec3(1.0f));
                    }},
        BadTemplate{"Templates/OutOfRange",
                    {"Templates/OutOfRange: node \"Root\" has a bad \"layer\"",
                     "Templates/OutOfRange: field \"count\" has the wrong type: 1e+300"},
                    [](Node& root) {
                        EXPECT_EQ(root.Layer(), 0);
                        // 1e+300 is a valid JSON number but far outside the range of int, so it is
                        // reported like a wrong type and the default stays.
                        EXPECT_EQ(ProbeOf(root).count, 1);
                    }},
        BadTemplate{"Templates/SelfNested",
                    {"Templates/SelfNested: templates nested too deep at \"Templates/SelfNested\""},
                    [](Node& root) {
                        int levels = 0;
                        // Walks down the first children and counts the steps. The root is not
                        // counted, so 16 levels mean a chain of 17 nodes.
                        for (Node* node = &root; !node->Children().empty(); node = node->Children()[0].get()) ++levels;
                        EXPECT_EQ(levels, 16);
                    }}),
    [](const auto& info) {
        // Turns "Templates/WrongTypes" into "WrongTypes", since a gtest name may not contain a
        // slash.
        std::string name = info.param.path;
        return name.substr(name.find('/') + 1);
    });

// Deep enough to exhaust the stack if building or logging recursed through every level.
constexpr int kDeep = 200000;

// EXPECT_TRUE is used because the function returns a value; after a parse failure the caller still
// goes on with whatever description holds.
nlohmann::json Parse(const std::string& text) {
    nlohmann::json description;
    std::string error;
    EXPECT_TRUE(ContentStore::ParseJson(text, description, error)) << error;
    return description;
}

// These tests pass parsed JSON straight to Template::Instantiate under the name "deep", so no
// content root is set.
class BadInputTemplateDepthTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        Log::SetEcho(false);
        Log::Clear();
        Template::TakeErrorCount();
    }
    void TearDown() override {
        scene.Clear();
        ResetEngineState();
    }

    Scene scene;
    FrameLoop loop{scene};
};

TEST_F(BadInputTemplateDepthTest, ChildrenNestedTooDeepAreCutWithALogLine) {
    std::string text;
    // Openers, an innermost empty node, then closers. With two levels the text would be
    // {"children":[{"children":[{}]}]}.
    for (int i = 0; i < kDeep; ++i) text += R"({"children":[)";
    text += "{}";
    for (int i = 0; i < kDeep; ++i) text += "]}";
    Node* root = Template::Instantiate(Parse(text), "deep", nullptr, &scene);
    ASSERT_NE(root, nullptr);
    // One error for the whole cut, not one for each of the many levels dropped below it.
    EXPECT_EQ(Template::TakeErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("[Template] deep: node \"Node\" is nested deeper than 256 levels"));
    int levels = 0;
    for (Node* node = root; !node->Children().empty(); node = node->Children()[0].get()) ++levels;
    // The root counts as level 0, so 256 nodes remain beneath it.
    EXPECT_EQ(levels, 256);
    loop.Frame(1 / 30.0f);
}

TEST_F(BadInputTemplateDepthTest, ADeeplyNestedFieldValueIsReportedBriefly) {
    // An array holding one array, and so on down. The message describes only the outermost, hence
    // "an array of 1 items".
    const std::string value = std::string(kDeep, '[') + std::string(kDeep, ']');
    Node* root = Template::Instantiate(Parse(R"({"components": [{"type": "BadInputProbe", "count": )" + value +
                                             R"(, "label": ")" + std::string(1 << 20, 'x') + R"(", "all": 5}]})"),
                                       "deep", nullptr, &scene);
    ASSERT_NE(root, nullptr);
    // The two errors are count and all, which is a number instead of a list; the label between
    // them is valid.
    EXPECT_EQ(Template::TakeErrorCount(), 2);
    EXPECT_TRUE(Log::Contains("[Template] deep: field \"count\" has the wrong type: an array of 1 items"));
    EXPECT_EQ(ProbeOf(*root).label.size(), 1u << 20) << "a 1 MB text is read whole";
    // With 200,000 brackets and a 1 MB label in the input, this bound shows that no log line
    // quotes a value in full.
    for (const Log::Line& line : Log::Lines()) EXPECT_LT(line.text.size(), 400u);
    loop.Frame(1 / 30.0f);
    EXPECT_EQ(ProbeOf(*root).updates, 1);
}

}
