/*
 * Exercises the helper classes for node trees, component lists, number and string formatting, JSON
 * arrays and value swaps. Tests that need nodes build their own MatchScene and make the tree
 * inside it, so no nodes carry over from one test to the next. Two pieces of engine state are
 * reached through static calls instead: the log, which is searched for reports of missing objects,
 * and the random generator, which is seeded before a shuffle whose outcome is checked. The
 * remaining tests feed tables of inputs and expected outputs to pure conversions.
 */
#include <climits>
#include <numeric>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/QuestionData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "match/OvBehaviour.h"
#include "util/JsonArrayWrapper.h"
#include "util/OvArrayExtensions.h"
#include "util/OvIntegerExtensions.h"
#include "util/OvNodeExtensions.h"
#include "util/OvStringExtensions.h"
#include "util/Utils.h"

using namespace Orvanta;

namespace {

// An empty component for the tests that need a type to name a node after, or something that can be
// enabled and disabled.
class Marker : public OvBehaviour {
    ENGINE_COMPONENT(Marker)
};

}

TEST(UtilsTest, ChildLookupsByName) {
    MatchScene s;
    engine::Node* root = s.scene.CreateNode("Map");
    engine::Node* first = s.scene.CreateNode("First", root);
    engine::Node* nested = s.scene.CreateNode("Title", s.scene.CreateNode("Deep", first));
    engine::Node* direct = s.scene.CreateNode("Title", root);
    // A third Title sits below nested, so a search that went on into a match would return three
    // nodes instead of two.
    s.scene.CreateNode("Title", nested);

    EXPECT_EQ(OvNodeExtensions::GetChildNodeByName(root, "Title"), direct);
    EXPECT_EQ(OvNodeExtensions::GetChildNodeByName(root, "Deep", false), nullptr) << "grandchildren are not searched";
    // The search is depth-first: it goes First, Deep, nested before it reaches direct, although
    // direct is closer to the root.
    EXPECT_EQ(OvNodeExtensions::GetChildNodeByNameRec(root, "Title"), nested)
        << "a match inside an earlier sibling's subtree comes before a later direct child";
    EXPECT_EQ(OvNodeExtensions::GetChildNodeByNameRec(root, "title", false), nullptr) << "names are case-sensitive";
    const std::vector<engine::Node*> all = OvNodeExtensions::GetChildNodesByNameRec(root, "Title");
    EXPECT_EQ(all, (std::vector<engine::Node*>{nested, direct})) << "no descent into a match";
}

TEST(UtilsTest, MissingRequiredChildIsLoggedAndReturnsNothing) {
    MatchScene s;
    engine::Node* map = s.scene.CreateNode("Map");
    EXPECT_EQ(OvNodeExtensions::GetChildNodeByName(map, "Players", true), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Map do not have object Players"));
    // The report from the lookup above has to go, or the check for an empty log below would fail
    // on it.
    engine::Log::Clear();
    EXPECT_EQ(OvNodeExtensions::GetChildNodeByNameRec(map, "Players", false), nullptr);
    EXPECT_TRUE(engine::Log::Lines().empty()) << "no report without assert";
    // A component lookup has no object name to report, so the message carries the type's name,
    // Image.
    EXPECT_EQ(OvNodeExtensions::GetComponentInChildrenAssert<engine::Image>(map), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Map do not have object Image"));
    EXPECT_TRUE(OvNodeExtensions::GetChildNodesByNameRec(map, "Trophy", true).empty());
    EXPECT_TRUE(engine::Log::Contains("Map do not have object Trophy"));
}

TEST(UtilsTest, AddNodeKeepsTheWorldOriginAndNamesAfterTheType) {
    MatchScene s;
    engine::Node* parent = s.scene.CreateNode("Parent");
    // With the parent away from the origin, world and local zero differ: a child at the world
    // origin must have local position (-3, -4, -5).
    parent->SetLocalPosition({3.0f, 4.0f, 5.0f});
    engine::Node* plain = OvNodeExtensions::AddNode(parent, "Plain");
    EXPECT_EQ(plain->Parent(), parent);
    EXPECT_NEAR(glm::length(plain->Position()), 0.0f, 1e-5f);
    // An empty name falls back to the component type's name, while a given name such as IAs is
    // kept.
    Marker* marker = OvNodeExtensions::AddNode<Marker>(parent, "");
    EXPECT_EQ(marker->GetNode()->Name(), "Marker");
    EXPECT_EQ(OvNodeExtensions::AddNode<Marker>(parent, "IAs")->GetNode()->Name(), "IAs");
    engine::Image* image = OvNodeExtensions::AddNodeRT<engine::Image>(parent, "", 40.0f, 20.0f);
    EXPECT_EQ(image->GetNode()->Name(), "Image");
    const auto* rect = image->GetNode()->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta, glm::vec2(40.0f, 20.0f));
    // Unlike AddNode, the RectTransform variant starts at local zero, so it sits on its parent and
    // not at the world origin.
    EXPECT_EQ(image->GetNode()->LocalPosition(), glm::vec3(0.0f));
}

TEST(UtilsTest, TreeWideLayerMaterialAndFade) {
    MatchScene s;
    engine::Node* root = s.scene.CreateNode("Root");
    engine::Node* child = s.scene.CreateNode("Child", root);
    child->SetActive(false);
    auto* own = root->AddComponent<engine::MeshRenderer>();
    auto* below = child->AddComponent<engine::MeshRenderer>();
    // The two slots are filled while the child is inactive, so they are already there when it is
    // activated. Two slots against the root's one show that the material change keeps each
    // renderer's own count.
    below->materialAssets = {{"Materials/Frozen"}, {"Materials/Frozen"}};
    child->SetActive(true);
    OvNodeExtensions::SetLayerRec(root, 9);
    EXPECT_EQ(root->Layer(), 9);
    EXPECT_EQ(child->Layer(), 9);

    engine::Material black;
    black.color = engine::Color::Black();
    OvNodeExtensions::ChangeAllMaterial(root, black);
    EXPECT_EQ(own->Materials(), std::vector<engine::Material>{black});
    EXPECT_EQ(below->Materials(), (std::vector<engine::Material>{black, black})) << "each renderer keeps its slots";

    auto* image = child->AddComponent<engine::Image>();
    auto* text = root->AddComponent<engine::Text>();
    // A duration of zero takes effect within the call; no scene time passes before the alphas are
    // read.
    OvNodeExtensions::FadeAll(root, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
    // This fade would run for 5 seconds. FadeAll first completes it, which puts alpha at 0.8, and
    // then fades from there to 1. Left running, it would go on pulling the image towards 0.8.
    engine::tweens::Fade(image, 0.8f, 5.0f);
    OvNodeExtensions::FadeAll(root, 1.0f, 0.2f);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f) << "the running fade jumped to its end first";
    // A quarter second is just past the 0.2 second fade, so both alphas must have arrived.
    s.Seconds(0.25f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
}

TEST(UtilsTest, ToDisplaySeparatesThousands) {
    // The minus sign does not count as a digit, so -999 gets no separator. INT_MIN is listed
    // because its magnitude, 2147483648, does not fit in an int and cannot be had by negating it.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1500, "-1,500"}, {-999, "-999"},
        {INT_MIN, "-2,147,483,648"}};
    for (const auto& [num, text] : cases) EXPECT_EQ(OvIntegerExtensions::ToDisplay(num), text) << num;
}

TEST(UtilsTest, ToDisplayTakesTheSeparatorItIsGiven) {
    const struct {
        int num;
        const char* separator;
        // The separator is a string because it may take several bytes: in UTF-8, U+00A0 takes two
        // and U+202F three. One million needs it twice, which shows that it goes in whole each
        // time.
        const char* text;
    } cases[] = {{1270, ".", "1.270"}, {1270, "\u00a0", "1\u00a0270"}, {-1234567, ".", "-1.234.567"}, {999, ".", "999"},
                 {1000000, "\u202f", "1\u202f000\u202f000"}};
    for (const auto& c : cases) EXPECT_EQ(OvIntegerExtensions::ToDisplay(c.num, c.separator), c.text) << c.num;
}

TEST(UtilsTest, TheSeparatorIsWhatAWrittenThousandHoldsBetweenItsDigits) {
    // Only a 1, something, then 000 yields a separator. Text with nothing in between (1000),
    // another leading digit (2.000), too few zeros (1.00) or no number at all falls back to the
    // comma.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1,000", ","}, {"1.000", "."}, {"1\u00a0000", "\u00a0"}, {"1'000", "'"},
        {"1000", ","}, {"ONE_THOUSAND", ","}, {"", ","}, {"2.000", ","}, {"1.00", ","}};
    for (const auto& [written, separator] : cases) EXPECT_EQ(OvIntegerExtensions::SeparatorOf(written), separator) << written;
}

TEST(UtilsTest, ToCapitalizeUpperCasesTheFirstCharacterOnly) {
    // The first character may be longer than a byte, as é, ñ and ω are in UTF-8. Later words stay
    // as they are, and a leading digit is left alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"paris", "Paris"}, {"", ""},          {"Rome", "Rome"},         {"a", "A"},
        {"new york", "New york"}, {"école", "École"}, {"ñu", "Ñu"}, {"ωmega", "Ωmega"}, {"1st", "1st"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(OvStringExtensions::ToCapitalize(in), out) << in;
}

TEST(UtilsTest, JsonArrayWrapperReadsTopLevelArrays) {
    EXPECT_TRUE(JsonArrayWrapper::FromJson<QuestionData>("[]").empty());
    std::string error;
    // A field of the wrong type is not a parse error: the second element is kept, with its
    // question left empty, so the count stays 2.
    const auto questions = JsonArrayWrapper::FromJson<QuestionData>(
        R"([{"question": "Q", "answerRight": "R", "answerWrong": "W"}, {"question": 3}])", &error);
    EXPECT_TRUE(error.empty());
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].answerRight, "R");
    EXPECT_FALSE(questions[1].IsComplete());
    EXPECT_EQ(questions[1].ToJson(), R"({"question":"","answerRight":"","answerWrong":""})");
    // In turn: an object where an array is required, a truncated array, text that is not JSON, and
    // no text.
    for (const char* broken : {"{\"question\": \"Q\"}", "[{", "nope", ""}) {
        // Cleared on each pass, so that a message from the previous input cannot satisfy the check
        // for this one.
        error.clear();
        EXPECT_TRUE(JsonArrayWrapper::FromJson<QuestionData>(broken, &error).empty()) << broken;
        EXPECT_FALSE(error.empty()) << broken;
    }
}

TEST(UtilsTest, RemoveDisableKeepsEnabledComponentsInOrder) {
    MatchScene s;
    engine::Node* node = s.scene.CreateNode("Node");
    std::vector<Marker*> markers;
    for (int i = 0; i < 4; ++i) markers.push_back(node->AddComponent<Marker>());
    markers[1]->SetEnabled(false);
    EXPECT_EQ(OvArrayExtensions::RemoveDisable(markers), (std::vector<Marker*>{markers[0], markers[2], markers[3]}));
    for (Marker* m : markers) m->SetEnabled(false);
    EXPECT_TRUE(OvArrayExtensions::RemoveDisable(markers).empty());
}

TEST(UtilsTest, RandomSelfShufflesInPlaceReproduciblyUnderASeed) {
    std::vector<int> base(20);
    std::iota(base.begin(), base.end(), 0);
    engine::Random::Seed(11);
    std::vector<int> a = base;
    // The returned reference is the argument itself, so calls can be chained without a copy.
    EXPECT_EQ(&OvArrayExtensions::RandomSelf(a), &a);
    engine::Random::Seed(11);
    std::vector<int> b = base;
    OvArrayExtensions::RandomSelf(b);
    EXPECT_EQ(a, b) << "a seeded run shuffles the same way";
    // A shuffle may by chance leave the order unchanged; the fixed seed makes this check
    // repeatable.
    EXPECT_NE(a, base);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, base) << "a permutation";
    std::vector<int> empty, one{5};
    OvArrayExtensions::RandomSelf(empty);
    OvArrayExtensions::RandomSelf(one);
    EXPECT_EQ(one, std::vector<int>{5});
}

TEST(UtilsTest, RandomSelfDrawsEveryPermutationUniformly) {
    engine::Random::Seed(3);
    std::map<std::vector<int>, int> counts;
    constexpr int kTrials = 6000;
    for (int t = 0; t < kTrials; ++t) {
        // Each trial starts from the same order, so the counts measure a single shuffle and not a
        // chain of them.
        std::vector<int> v{0, 1, 2};
        ++counts[OvArrayExtensions::RandomSelf(v)];
    }
    // The map holds only orders that occurred, so a missing one would escape the loop below. Three
    // values have 3! = 6 orders.
    ASSERT_EQ(counts.size(), 6u);
    // Each order is expected 6000 / 6 = 1000 times. The standard deviation is about 29, so 120
    // allows roughly four of them.
    for (const auto& [order, n] : counts) EXPECT_NEAR(n, kTrials / 6, 120);
}

TEST(UtilsTest, SwapExchangesValues) {
    int a = 1, b = 2;
    Utils::Swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    // Changing MAX_PLAYER means changing this check too.
    EXPECT_EQ(Utils::MAX_PLAYER, 100);
}
