/*
 * Checks how ADataManager keeps typed values in the preferences store. The tests write through one
 * side and read through the other: logical keys go to ADataManager, physical keys with the version
 * digit go straight to the store. Booleans are kept as integers, objects and arrays as JSON text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FrameworkHarness.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/ADataManager.h"

using Orvanta::Playframe::ADataManager;

namespace {

class SaveStoreTest : public ::testing::Test {
protected:
    fwtest::FrameworkHarness harness;
    // Declared after the harness so that Current is asked once the harness has been built.
    // Swapping the two members would ask too early.
    engine::PrefsStore& store = engine::PrefsStore::Current();
};

TEST_F(SaveStoreTest, LogicalKeysAreStoredWithTheVersionDigit) {
    // The digit is appended with no separator, so NUMCHARACTER3 under version 1 becomes
    // NUMCHARACTER31.
    const struct {
        const char* logical;
        const char* physical;
    } cases[] = {{"COINS", "COINS1"}, {"NUMCHARACTER3", "NUMCHARACTER31"}, {"NUMCHARACTER", "NUMCHARACTER1"},
                 {"UITrophiesDataManager:RANK-2-1", "UITrophiesDataManager:RANK-2-11"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ADataManager::GetKey(c.logical), c.physical);
        ADataManager::SetInt(c.logical, 42);
        EXPECT_EQ(store.GetInt(c.physical, 0), 42) << c.logical;
        EXPECT_TRUE(ADataManager::HasKey(c.logical));
    }
    EXPECT_FALSE(store.HasKey("COINS"));
}

TEST_F(SaveStoreTest, ChangingTheVersionHidesEveryEarlierValue) {
    ADataManager::SetInt("COINS", 10);
    // Version 2 looks for COINS2, which was never written, so the default -1 comes back. The value
    // under COINS1 stays in the store and reappears below. The version is a static shared by all
    // callers, so it has to be put back to 1.
    ADataManager::_version = 2;
    EXPECT_EQ(ADataManager::GetInt("COINS", -1), -1);
    ADataManager::_version = 1;
    EXPECT_EQ(ADataManager::GetInt("COINS", -1), 10);
}

TEST_F(SaveStoreTest, BooleansAreIntegersAndOnlyOneReadsTrue) {
    ADataManager::SetBool("FLAG", true);
    EXPECT_EQ(store.GetInt("FLAG1", -1), 1);
    ADataManager::SetBool("FLAG", false);
    EXPECT_EQ(store.GetInt("FLAG1", -1), 0);
    store.SetInt("FLAG1", 2);
    // The key exists, so the default of true plays no part. The stored 2 is not 1 and reads as
    // false.
    EXPECT_FALSE(ADataManager::GetBool("FLAG", true));
    EXPECT_TRUE(ADataManager::GetBool("ABSENT", true));
    EXPECT_FALSE(ADataManager::GetBool("ABSENT", false));
}

TEST_F(SaveStoreTest, TypedValuesRoundTripWithDefaultsWhenAbsent) {
    EXPECT_EQ(ADataManager::GetInt("LEVEL", 1), 1);
    EXPECT_FLOAT_EQ(ADataManager::GetFloat("UNLOCK_MAP", 0.25f), 0.25f);
    EXPECT_EQ(ADataManager::GetString("PSEUDO", "Player"), "Player");
    ADataManager::SetFloat("UNLOCK_MAP", 0.75f);
    ADataManager::SetString("PSEUDO", "Ada");
    EXPECT_FLOAT_EQ(ADataManager::GetFloat("UNLOCK_MAP", 0.0f), 0.75f);
    EXPECT_EQ(ADataManager::GetString("PSEUDO", ""), "Ada");
    // DeleteKey takes the logical name and removes PSEUDO1 from the store.
    ADataManager::DeleteKey("PSEUDO");
    EXPECT_FALSE(store.HasKey("PSEUDO1"));
}

TEST_F(SaveStoreTest, ObjectsAndArraysAreJsonText) {
    ADataManager::SetObject("KESTREL_REVENUE", nlohmann::json{{"INTERHouseUS", 0.00005}});
    EXPECT_EQ(nlohmann::json::parse(store.GetString("KESTREL_REVENUE1", "")),
              (nlohmann::json{{"INTERHouseUS", 0.00005}}));
    // Compared without a tolerance: the number must survive the trip through text exactly.
    EXPECT_EQ(ADataManager::GetObject("KESTREL_REVENUE", "{}")["INTERHouseUS"].get<double>(), 0.00005);
    EXPECT_TRUE(ADataManager::GetObject("ABSENT", "{}").empty());

    ADataManager::SetArray("LIST", nlohmann::json::array({1, 2, 3}));
    EXPECT_EQ(store.GetString("LIST1", ""), "[1,2,3]");
    EXPECT_EQ(ADataManager::GetArray("LIST", "[]").size(), 3u);
}

TEST_F(SaveStoreTest, ACorruptObjectReadsAsItsDefaultWithALogLine) {
    // Written straight to the store under the physical key, because SetObject takes a JSON value
    // and could not produce broken text.
    store.SetString("KESTREL_REVENUE1", "{not json");
    const nlohmann::json value = ADataManager::GetObject("KESTREL_REVENUE", "{}");
    EXPECT_TRUE(value.is_object());
    EXPECT_TRUE(value.empty());
    EXPECT_TRUE(engine::Log::Contains("KESTREL_REVENUE1 does not hold a JSON object"));
    EXPECT_EQ(store.GetString("KESTREL_REVENUE1", ""), "{not json") << "the stored text is left as it was";
}

TEST_F(SaveStoreTest, DeleteAllErasesOnlyWhenForced) {
    ADataManager::SetInt("COINS", 5);
    // This key has no version digit and was not written by ADataManager. A forced DeleteAll
    // removes it too, so it clears the store as a whole and not just the game's own keys.
    store.SetInt("OTHER", 1);
    ADataManager::DeleteAll(false);
    EXPECT_TRUE(ADataManager::HasKey("COINS"));
    ADataManager::DeleteAll(true);
    EXPECT_FALSE(ADataManager::HasKey("COINS"));
    EXPECT_FALSE(store.HasKey("OTHER"));
}

}
