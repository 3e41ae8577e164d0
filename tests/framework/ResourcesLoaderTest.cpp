/*
 * Exercises the static loading functions of AResourcesManager on shipped content and on files
 * written through the harness: numbered series, single items by kind, whole folders and JSON
 * texts. Apart from the logging test no launch is needed, but a harness has to be alive because it
 * provides the content.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FrameworkHarness.h"
#include "engine/core/Log.h"
#include "framework/AResourcesManager.h"
#include "framework/OVManager.h"

using Orvanta::Playframe::AResourcesManager;
using Kind = AResourcesManager::Kind;

namespace {

// Builds an object with one name field, enough content for a file to be found as a template.
nlohmann::json Node(const std::string& name) { return {{"name", name}}; }

TEST(ResourcesLoaderTest, ANumberedSeriesEndsAtTheFirstGap) {
    fwtest::FrameworkHarness harness;
    for (const char* map : {"Maps/Map0", "Maps/Map1", "Maps/Map3"}) harness.WriteContent(map, Node(map));
    // Map2 does not exist, so the series stops after Map1 and Map3 is never reached.
    const auto maps = AResourcesManager::LoadIterator(Kind::Template, "Maps/Map");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].path, "Maps/Map0");
    EXPECT_EQ(maps[1].path, "Maps/Map1");
    // The third argument is the first number tried: Map3 is found, Map4 is not, so one item comes
    // back.
    EXPECT_EQ(AResourcesManager::LoadIterator(Kind::Template, "Maps/Map", 3).size(), 1u);
    EXPECT_TRUE(AResourcesManager::LoadIterator(Kind::Template, "Missing/Item").empty());
}

TEST(ResourcesLoaderTest, ItemsAreToldApartByKind) {
    fwtest::FrameworkHarness harness;
    EXPECT_TRUE(AResourcesManager::Load(Kind::Sprite, "Sprites/UI/coin"));
    EXPECT_FALSE(AResourcesManager::Load(Kind::Text, "Sprites/UI/coin"));
    EXPECT_FALSE(AResourcesManager::Load(Kind::AudioClip, "Sprites/UI/coin"));
    EXPECT_TRUE(AResourcesManager::Load(Kind::AudioClip, "Sounds/Effects/coin"));
    // A path that climbs out of the content folder finds nothing.
    EXPECT_FALSE(AResourcesManager::Load(Kind::Sprite, "../outside"));
}

TEST(ResourcesLoaderTest, AFolderLoadsAsAMapByItemName) {
    fwtest::FrameworkHarness harness;
    const auto effects = AResourcesManager::LoadDictionary(Kind::AudioClip, "Sounds/Effects");
    // An exact count of the shipped effects. Adding or removing a clip changes it, and the 13 in
    // the log line further down as well.
    EXPECT_EQ(effects.size(), 13u);
    ASSERT_TRUE(effects.count("player-pressButton"));
    EXPECT_EQ(effects.at("player-pressButton").path, "Sounds/Effects/player-pressButton");
    EXPECT_TRUE(AResourcesManager::LoadDictionary(Kind::Sprite, "Sounds/Effects").empty());
}

TEST(ResourcesLoaderTest, LoadLinesAppearOnlyWithResourceLogging) {
    for (const int activeLogs : {0, 1}) {
        fwtest::FrameworkHarness harness({{"activeLogs", activeLogs}});
        harness.Start();
        const std::string line = "[Playframe - Ressource Loader] [Sounds/Effects] : 13 AudioClip load !";
        // The setting has an effect only in test builds, so elsewhere no line is expected for
        // either value.
        const int expected = Orvanta::Playframe::OVManager::IsTestBuild() ? activeLogs : 0;
        EXPECT_EQ(fwtest::CountLog(line), expected) << "activeLogs " << activeLogs;
    }
}

TEST(ResourcesLoaderTest, JsonTextIsParsedOrReportedMissing) {
    fwtest::FrameworkHarness harness;
    harness.WriteContent("Data/Table", {{"a", 1}});
    EXPECT_EQ(AResourcesManager::LoadJson("Data/Table")["a"], 1);
    // A missing file yields an empty object, so callers can look up keys in the result without a
    // check.
    const nlohmann::json& missing = AResourcesManager::LoadJson("Data/Nothing");
    EXPECT_TRUE(missing.is_object() && missing.empty());
    EXPECT_TRUE(engine::Log::Contains("[JSON]: Data/Nothing not found !"));
}

}
