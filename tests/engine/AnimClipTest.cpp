/*
 * Feeds small JSON definitions to the clip and controller loaders and checks what they make of
 * them: sorted keys and events, filled-in defaults, sampled values and trigger hashes. Each
 * definition is written through AnimTestContent and then loaded by the same path. Broken
 * definitions must give a null pointer and a log entry naming the path, so the log, which is
 * shared static state, is cleared before each test and again before each broken case.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "AnimTestContent.h"

using namespace engine;

namespace {

class AnimClipTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    void Write(const std::string& path, const std::string& json) { content.Write(path, json); }

    // GoogleTest builds a new fixture object for each test, so content written by one test is held
    // by that test's own instance.
    AnimTestContent content;
};

// The tolerance leaves room for float rounding, notably in rotations that go through a quaternion
// and back to degrees.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(AnimClipTest, LoadsTracksEventsAndSamplesBetweenKeys) {
    // A key is the time followed by three values: [1, 2, 2, 0] puts Body at (2, 2, 0) at one
    // second. The text holds a comment, so the loader has to accept comments in JSON.
    Write("Clips/Wave", R"({
        // keys out of order on purpose: they are sorted when loaded
        "length": 2, "loop": true,
        "tracks": [
            {"path": "Body", "property": "position", "keys": [[2, 0, 4, 0], [0, 0, 0, 0], [1, 2, 2, 0]]},
            {"path": "Body/ArmL", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 80, 0]]},
            {"path": "", "property": "scale", "keys": [[0.5, 2, 2, 2]]}
        ],
        "events": [{"time": 1.5, "name": "Late"}, {"time": 0.4, "name": "ActionPushed"}]
    })");
    const ClipPtr clip = AnimationClip::Load("Clips/Wave");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Wave");
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    EXPECT_TRUE(clip->loop);
    ASSERT_EQ(clip->events.size(), 2u);
    // Events are ordered by time as well: ActionPushed at 0.4 is listed second in the text but has
    // to come first.
    EXPECT_EQ(clip->events[0].name, "ActionPushed");
    EXPECT_EQ(AnimationClip::Load("Clips/Wave"), clip) << "cached by path";

    // Tracks, unlike keys and events, are expected in the order in which the text lists them.
    const auto& position = clip->tracks[0];
    const auto& rotation = clip->tracks[1];
    const auto& scale = clip->tracks[2];
    struct Case {
        const AnimationClip::Track* track;
        float time;
        glm::vec3 expected;
    };
    // Sample clamps and does not wrap, even though this clip loops: 9.0 wrapped into a length of 2
    // would be 1.0 and give (2, 2, 0), not the last key's (0, 4, 0). At 1.5 the value lies halfway
    // between (2, 2, 0) and (0, 4, 0), hence (1, 3, 0).
    const Case cases[] = {
        {&position, -1.0f, {0, 0, 0}},   // before the first key: first value
        {&position, 0.5f, {1, 1, 0}},    // linear inside a segment
        {&position, 1.5f, {1, 3, 0}},    // second segment
        {&position, 9.0f, {0, 4, 0}},    // after the last key: last value
        {&rotation, 0.5f, {0, 40, 0}},   // slerp halfway, answered in Euler degrees
        {&rotation, 1.0f, {0, 80, 0}},
        {&scale, 0.0f, {2, 2, 2}},       // a single key holds everywhere
        {&scale, 1.7f, {2, 2, 2}},
    };
    for (const Case& c : cases)
        ExpectNear(clip->Sample(*c.track, c.time), c.expected, "track \"" + c.track->path + "\" at " + std::to_string(c.time));
}

TEST_F(AnimClipTest, ActiveTracksStepInsteadOfBlending) {
    Write("Clips/Show", R"({"length": 2, "tracks": [
        {"path": "Curtain", "property": "active", "keys": [[0, 0, 0, 0], [0.5, 1, 0, 0], [1.5, 0, 0, 0]]}]})");
    const ClipPtr clip = AnimationClip::Load("Clips/Show");
    ASSERT_TRUE(clip);
    const auto& track = clip->tracks[0];
    // Only x carries the flag. The times are picked so that blending would show: it would give
    // 0.98 at 0.49 and 0.3 at 1.2, where 0 and 1 are expected. A key takes effect exactly at its
    // own time, as 0.5 shows.
    for (auto [time, shown] : {std::pair{0.0f, 0.0f}, {0.49f, 0.0f}, {0.5f, 1.0f}, {1.2f, 1.0f}, {1.6f, 0.0f}})
        EXPECT_FLOAT_EQ(clip->Sample(track, time).x, shown) << time;
}

TEST_F(AnimClipTest, RotationTakesTheShortWayBetweenKeys) {
    Write("Clips/Turn", R"({"length": 1, "tracks": [
        {"path": "", "property": "rotation", "keys": [[0, 0, 170, 0], [1, 0, -170, 0]]}]})");
    const ClipPtr clip = AnimationClip::Load("Clips/Turn");
    ASSERT_TRUE(clip);
    // From 170 to -170 is only 20 degrees by way of 180, while averaging the two numbers would
    // give 0. The quaternion is compared directly because one rotation can be written as several
    // Euler triples.
    const glm::quat half = clip->SampleRotation(clip->tracks[0], 0.5f);
    const glm::quat facingBack(glm::radians(glm::vec3(0, 180, 0)));
    // q and -q are the same rotation, so the sign of the dot product is dropped. A result facing 0
    // degrees would give a dot product of about 0.
    EXPECT_NEAR(std::abs(glm::dot(half, facingBack)), 1.0f, 1e-4f) << "through 180, not through 0";
}

TEST_F(AnimClipTest, LengthDefaultsToTheLastKeyOrEvent) {
    Write("Clips/NoLength", R"({"tracks": [{"path": "", "property": "position", "keys": [[0.8, 0, 0, 0]]}],
                               "events": [{"time": 1.25, "name": "End"}]})");
    const ClipPtr clip = AnimationClip::Load("Clips/NoLength");
    ASSERT_TRUE(clip);
    // The last key is at 0.8 and the event at 1.25, and the later of the two sets the length.
    EXPECT_FLOAT_EQ(clip->length, 1.25f);
}

TEST_F(AnimClipTest, BrokenOrMissingClipsAreNullWithALogLine) {
    // Each text breaks one rule, such as cut-off JSON, an unknown property, a key one number short
    // or an event time given as text. A loader that becomes more lenient on one of these fails
    // here under that path.
    const std::pair<const char*, const char*> cases[] = {
        {"Clips/NotJson", "{ \"length\": "},
        {"Clips/NotObject", "[1, 2]"},
        {"Clips/BadProperty", R"({"tracks": [{"path": "", "property": "colour", "keys": [[0, 1, 1, 1]]}]})"},
        {"Clips/ShortKey", R"({"tracks": [{"path": "", "property": "position", "keys": [[0, 1, 1]]}]})"},
        {"Clips/NoKeys", R"({"tracks": [{"path": "", "property": "position", "keys": []}]})"},
        {"Clips/TextKey", R"({"tracks": [{"path": "", "property": "scale", "keys": [[0, "1", 1, 1]]}]})"},
        {"Clips/BadEvent", R"({"events": [{"time": "soon", "name": "ActionPushed"}]})"},
        {"Clips/NegativeLength", R"({"length": -1})"},
        {"Clips/WrongPathType", R"({"tracks": [{"path": 3, "property": "scale", "keys": [[0, 1, 1, 1]]}]})"},
    };
    for (const auto& [path, text] : cases) {
        Write(path, text);
        // Without clearing, an entry left by an earlier step could satisfy the check below.
        Log::Clear();
        EXPECT_EQ(AnimationClip::Load(path), nullptr) << path;
        EXPECT_TRUE(Log::Contains(path)) << path;
    }
    Log::Clear();
    // This path is never written, so it covers a missing clip as opposed to a malformed one.
    EXPECT_EQ(AnimationClip::Load("Clips/Nowhere"), nullptr);
    EXPECT_TRUE(Log::Contains("Clips/Nowhere"));
}

TEST_F(AnimClipTest, ControllerLoadsStatesAndHashesTriggers) {
    // The test writes neither clip named here, yet the controller has to load: a clip path alone
    // must not make it fail.
    Write("Controllers/Player", R"({
        "defaultState": "Idle",
        "parameters": ["PushButton1"],
        "states": [{"name": "Idle", "clip": "Clips/Idle", "loop": true},
                   {"name": "Press", "slot": "PushButton1", "clip": "Clips/Press", "speed": 2}],
        "transitions": [{"trigger": "PushButton1", "to": "Press"}]
    })");
    const ControllerPtr controller = AnimatorController::Load("Controllers/Player");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->defaultState, "Idle");
    const auto* idle = controller->FindState("Idle");
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->slot, "Idle") << "slot defaults to the state name";
    EXPECT_TRUE(idle->loop);
    // The slot differs from the state's name here, so a lookup that confused the two would miss
    // Press.
    const auto* press = controller->FindStateBySlot("PushButton1");
    ASSERT_TRUE(press);
    EXPECT_EQ(press->name, "Press");
    EXPECT_FLOAT_EQ(press->speed, 2.0f);
    ASSERT_EQ(controller->transitions.size(), 1u);
    // The transition gives no source state, and the loader fills in "any".
    EXPECT_EQ(controller->transitions[0].from, "any");
    EXPECT_EQ(controller->transitions[0].triggerHash, Animator::StringToHash("PushButton1"));
}

TEST_F(AnimClipTest, BrokenControllersAreNullWithALogLine) {
    // Covers an empty state list, a state without a name, and a default, target or source that
    // names a state the controller does not have.
    const std::pair<const char*, const char*> cases[] = {
        {"Controllers/NoStates", R"({"defaultState": "Idle", "states": []})"},
        {"Controllers/BadDefault", R"({"defaultState": "Sleep", "states": [{"name": "Idle"}]})"},
        {"Controllers/BadTarget", R"({"states": [{"name": "Idle"}], "transitions": [{"trigger": "Go", "to": "Run"}]})"},
        {"Controllers/BadSource",
         R"({"states": [{"name": "Idle"}], "transitions": [{"trigger": "Go", "from": "Run", "to": "Idle"}]})"},
        {"Controllers/NoName", R"({"states": [{"clip": "Clips/Idle"}]})"},
    };
    for (const auto& [path, text] : cases) {
        Write(path, text);
        Log::Clear();
        EXPECT_EQ(AnimatorController::Load(path), nullptr) << path;
        EXPECT_TRUE(Log::Contains(path)) << path;
    }
}

TEST(AnimHashTest, StringToHashIsStableAndTellsNamesApart) {
    // The second string is put together at run time, so equality has to come from the characters
    // and not from a shared literal's address.
    EXPECT_EQ(Animator::StringToHash("PushButton1"), Animator::StringToHash(std::string("PushButton") + "1"));
    EXPECT_NE(Animator::StringToHash("PushButton1"), Animator::StringToHash("PushButton2"));
    // FNV-1a of "a": a fixed value, so saved or authored hashes never change between runs.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("a")), 0xe40c292cu);
}

}
